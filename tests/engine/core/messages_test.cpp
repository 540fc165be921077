// SendMessage by name, component lookups through the hierarchy, prefab registry.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"

using namespace ostrel;

namespace {
struct Receiver : Component {
    std::vector<std::string> got;
    // Registering in the constructor makes the methods callable by name as soon as the component
    // exists. The strings are what SendMessage looks up, so renaming a method does not change its
    // message.
    Receiver() {
        Expose("DataLoaded", &Receiver::DataLoaded);
        Expose("Ping", &Receiver::Ping);
        Expose("SetLevel", &Receiver::SetLevel);
    }
    void DataLoaded(const std::string& s) { got.push_back("data:" + s); }
    void Ping() { got.push_back("ping"); }
    void SetLevel(int n) { got.push_back("level:" + std::to_string(n)); }
};
struct Other : Component {};
}  // namespace

TEST(Messages, SendMessageCallsExposedMethodsByName) {
    Harness h;
    auto& go = GameObject::Create("sdk");
    auto& r = go.AddComponent<Receiver>();
    // The argument is built as a std::string to match the parameter type of DataLoaded; a bare
    // literal would be a character array.
    EXPECT_TRUE(go.SendMessage("DataLoaded", std::string("{}")));
    EXPECT_TRUE(go.SendMessage("Ping"));
    EXPECT_TRUE(go.SendMessage("SetLevel", 3));
    EXPECT_FALSE(go.SendMessage("Nobody"));
    EXPECT_EQ(r.got, (std::vector<std::string>{"data:{}", "ping", "level:3"}));
    go.SetActive(false);
    // The same message succeeded above. An inactive object does not deliver it, and the caller
    // learns this from the false result.
    EXPECT_FALSE(go.SendMessage("Ping"));
}

TEST(Lookups, ParentLookupStartsAtSelfAndChildLookupIsDepthFirst) {
    Harness h;
    auto& root = GameObject::Create("root");
    auto& a = GameObject::Create("a", &root.transform());
    auto& b = GameObject::Create("b", &a.transform());
    auto& rootOther = root.AddComponent<Other>();
    auto& bOther = b.AddComponent<Other>();
    // b carries the component itself, so the search ends there; a has none and climbs to the root.
    EXPECT_EQ(b.GetComponentInParent<Other>(), &bOther);
    EXPECT_EQ(a.GetComponentInParent<Other>(), &rootOther);
    EXPECT_EQ(a.GetComponentInChildren<Other>(), &bOther);
    b.SetActive(false);
    // Inactive objects are skipped unless true is passed. For the same reason FindObjectsOfType
    // below counts only the component on the root.
    EXPECT_EQ(a.GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Other>(true), &bOther);
    EXPECT_EQ(FindObjectsOfType<Other>().size(), 1u);
    // Find follows a path from this transform, while FindDeep takes a bare name and searches below
    // the direct children too.
    EXPECT_EQ(root.transform().Find("a/b"), &b.transform());
    EXPECT_EQ(root.transform().FindDeep("b"), &b.transform());
}

TEST(Prefabs, RegistryFindsTemplatesByNameAndInstancesShareNothingButTheBuilder) {
    Harness h;
    PrefabRegistry::Register({"Crate", [](GameObject& g) {
                                  g.AddComponent<Other>();
                                  g.SetTag("Crate");
                              }});
    const Prefab* p = PrefabRegistry::Find("Crate");
    ASSERT_NE(p, nullptr);
    GameObject& a = Instantiate(*p, {1, 0, 0});
    GameObject& b = Instantiate(*p, {2, 0, 0}, Quat::Identity(), &a.transform());
    EXPECT_NE(a.GetComponent<Other>(), b.GetComponent<Other>());
    // The position given to Instantiate is in world space: under a parent at x = 1 the instance
    // still ends up at 2, not 3.
    EXPECT_FLOAT_EQ(b.transform().position().x, 2.0f);
    // The builder ran once for each instance, so both carry the tag, including the one nested
    // under the other.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Crate").size(), 2u);
    EXPECT_EQ(PrefabRegistry::Find("Nope"), nullptr);
}
