/*
 * Turns the JSON text of a floor event into a shared record and back, and finds the template a
 * record names. Text passes through FromJsonText to FromJson, which runs one reader per field. A
 * reader leaves its output alone when the key is absent, so the struct's defaults stand; on a
 * wrong value it fills `why` and returns false. One bad field drops the whole record: the caller
 * gets null and the log gets the reason.
 */
#include "game/events/staircase_event_data.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace kelvane {

namespace {

using nlohmann::json;

// Reads one optional field; false (and `why` set) when present with the wrong type.
bool ReadInt(const json& j, const char* key, int& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer()) {
        if (it->is_number_float()) {
            // Range first: converting a double outside int64 (or NaN) is undefined.
            double v = it->get<double>();
            // A whole number written as a float is accepted: 3.0 becomes 3, while 3.5 fails the
            // floor test and NaN fails the range comparisons.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() && v == std::floor(v)) {
                out = int(v);
                return true;
            }
        }
        why = std::string("'") + key + "' must be an integer";
        return false;
    }
    // Read at 64 bits so that 3000000000 is refused below instead of being narrowed to a wrong
    // int.
    int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        why = std::string("'") + key + "' is out of range";
        return false;
    }
    out = int(v);
    return true;
}

bool ReadString(const json& j, const char* key, std::string& out, std::string& why) {
    auto it = j.find(key);
    // Null counts as absent for strings only; the other readers refuse it as a wrong type.
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) {
        why = std::string("'") + key + "' must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadBool(const json& j, const char* key, bool& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // No conversion from numbers or text: 0, 1 and "true" are all refused.
    if (!it->is_boolean()) {
        why = std::string("'") + key + "' must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadType(const json& j, EventType& out, std::string& why) {
    auto it = j.find("eventType");
    if (it == j.end()) return true;
    // An unknown name leaves this branch without returning and ends at the shared error below, as
    // does a number other than 0 or 1. Unlike ReadInt, 1.0 is refused here.
    if (it->is_string()) {
        if (auto t = ParseEventType(it->get<std::string>())) {
            out = *t;
            return true;
        }
    } else if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (v == 0 || v == 1) {
            out = EventType(v);
            return true;
        }
    }
    why = "'eventType' must be \"Scripted\", \"Monster\", 0 or 1";
    return false;
}

bool ReadVec3(const json& j, const char* key, ostrel::Vec3& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // The size test must stay ahead of the indexing, because reading past the end of a const json
    // array is undefined. Integers and floats may be mixed, as in [0, 1.5, 2].
    if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number()) {
        out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        return true;
    }
    why = std::string("'") + key + "' must be an array of three numbers";
    return false;
}

}  // namespace

const ostrel::Prefab* StaircaseEventData::FindPrefab() const {
    if (eventPrefab.empty()) return nullptr;
    // Looked up afresh on every call, so a template registered after an earlier miss is still
    // found.
    const ostrel::Prefab* p = ostrel::PrefabRegistry::Find(eventPrefab);
    if (!p && !missingTemplateReported_) {
        // Once per record: the registry checks every record when it is built, and a floor
        // trying to spawn it again says nothing new.
        missingTemplateReported_ = true;
        // The flag behind this warning is mutable because the lookup is const; records are shared,
        // so one warning covers every spawner holding this one.
        ostrel::Debug::LogWarning("[Event] Template '" + eventPrefab + "' of record '" + name + "' is not registered");
    }
    return p;
}

std::shared_ptr<StaircaseEventData> StaircaseEventData::FromJson(const json& j, const std::string& assetName) {
    if (!j.is_object()) {
        ostrel::Debug::LogWarning("[Event] Record '" + assetName + "' skipped: not a JSON object");
        return nullptr;
    }
    auto rec = std::make_shared<StaircaseEventData>();
    rec->name = assetName;
    std::string why;
    // The && chain stops at the first failure, so `why` describes the first bad field in this
    // order and later ones go unreported.
    bool ok = ReadString(j, "eventName", rec->eventName, why) && ReadType(j, rec->eventType, why) &&
              ReadString(j, "eventPrefab", rec->eventPrefab, why) &&
              ReadVec3(j, "positionOffset", rec->positionOffset, why) &&
              ReadBool(j, "requiresTrigger", rec->requiresTrigger, why) &&
              ReadInt(j, "floorFrom", rec->floorFrom, why) && ReadInt(j, "floorTo", rec->floorTo, why);
    if (!ok) {
        ostrel::Debug::LogWarning("[Event] Record '" + assetName + "' skipped: " + why);
        return nullptr;
    }
    return rec;
}

std::shared_ptr<StaircaseEventData> StaircaseEventData::FromJsonText(const std::string& text,
                                                                     const std::string& assetName) {
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before use. Comments in the text are skipped.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (j.is_discarded()) {
        ostrel::Debug::LogWarning("[Event] Record '" + assetName + "' skipped: invalid JSON");
        return nullptr;
    }
    return FromJson(j, assetName);
}

json StaircaseEventData::ToJson() const {
    // The library makes an object of a brace list whose elements are all pairs led by a string,
    // and an array otherwise; the offset's three numbers therefore become the array that ReadVec3
    // expects.
    return json{{"eventName", eventName},
                {"eventType", std::string(EventTypeName(eventType))},
                {"eventPrefab", eventPrefab},
                {"positionOffset", {positionOffset.x, positionOffset.y, positionOffset.z}},
                {"requiresTrigger", requiresTrigger},
                {"floorFrom", floorFrom},
                {"floorTo", floorTo}};
}

}  // namespace kelvane
