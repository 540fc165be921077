// game/player/document_cntrl.h — a page of the lost expedition lying in the stairwell.
// Picking it up is for good: its entry in the record's documentsFound is set and saved at once,
// the line "Document "<name>" added to main menu" shows for 3 s, and the page is gone; in every
// later run (also after a restart) a page found before is removed when the scene starts. With
// no record loaded the page can still be taken, but it is back in the next run.
// `Document` is the main menu reader's entry for one page: its text file per language.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace kelvane {

class DocumentCntrl : public ostrel::Component {
public:
    static constexpr int kDocumentCount = 4;

    int docId = -1;                         // 0..3, set on each page in the scene
    std::vector<std::string> docLangNames;  // the page's name by language id
    ostrel::AudioClipPtr pickupClip;        // scene-set

    void Start() override;
    void Interact();

private:
    bool ValidId() const { return docId >= 0 && docId < kDocumentCount; }
};

struct Document {
    std::array<std::string, 4> langFiles;  // by language id, relative to the assets root

    // The files of page `docId`: "Documents/doc<id>_<ru|en|es|pt>.txt".
    static Document ForId(int docId);
};

// The page's text file for one language, relative to the assets root.
std::string DocumentFile(int docId, int langId);
// The page's name in each language: the first line of each of its text files (a missing file
// gives "#<id + 1>").
std::vector<std::string> DocumentLangNames(int docId);

}  // namespace kelvane
