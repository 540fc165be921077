// The saved-progress notice: shown once, in the text language, when the store was damaged,
// restored or unreadable at load; never on an ordinary start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/persistence/game_data.h"
#include "game/ui/storage_notice.h"

using namespace ostrel;
using namespace kelvane;

namespace {

// Writes preference files into the harness's data folder before the notice is created, so that the
// load meets a chosen state of the store. The tests then step a frame and look at the notice's
// label and at the object holding it.
void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A notice without a label counts as not shown, so this also works when there was nothing to tell.
bool Shown(const StorageNotice& n) { return n.label && n.label->transform().parent()->gameObject().activeSelf(); }

}  // namespace

TEST(StorageNotice, ADamagedStoreRestoredFromItsBackupIsToldOnceForAFewSeconds) {
    Harness h;
    // JSON cut off in the middle of a key cannot be parsed, which forces the load to turn to the
    // complete backup beside it.
    Write(h.dataDir() / "prefs.json", "{\"GAME_DA");
    Write(h.dataDir() / "prefs.json.bak", "{\n  \"GAME_DATA\": \"x\"\n}\n");
    StorageNotice::EnsureCreated();
    StorageNotice::EnsureCreated();  // a second scene asks again: still one notice
    h.Step();
    auto notices = FindObjectsOfType<StorageNotice>();
    ASSERT_EQ(notices.size(), 1u);
    StorageNotice& n = *notices[0];
    EXPECT_TRUE(Shown(n));
    EXPECT_EQ(n.label->text, StorageNotice::Line(PrefsLoadProblem::RestoredFromBackup, GameData::TextLang()));
    // The extra 0.1 s is three frames at 1/30 s, or more at shorter frames, so the notice is
    // surely past its time.
    h.StepSeconds(StorageNotice::kShowSeconds + 0.1);
    EXPECT_FALSE(Shown(n));
}

TEST(StorageNotice, AnOrdinaryStartShowsNothingAndEveryProblemHasALineInEachLanguage) {
    Harness h;
    Write(h.dataDir() / "prefs.json", "{\n  \"GAME_DATA\": \"x\"\n}\n");
    StorageNotice::EnsureCreated();
    h.Step();
    EXPECT_FALSE(Shown(*FindObjectOfType<StorageNotice>()));
    for (auto p : {PrefsLoadProblem::RestoredFromBackup, PrefsLoadProblem::Lost, PrefsLoadProblem::Unreadable})
        for (int lang = 0; lang < 4; ++lang) EXPECT_FALSE(StorageNotice::Line(p, lang).empty());
    // No problem means no text.
    EXPECT_EQ(StorageNotice::Line(PrefsLoadProblem::None, 1), "");
}
