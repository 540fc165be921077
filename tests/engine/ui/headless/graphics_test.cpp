// What images and texts put into the overlay draw list, and per-character text access.
#include "ui_test_util.h"

#include "engine/render/overlay.h"
#include "engine/render/text/font_atlas.h"

#include <cmath>
#include <string>

namespace ostrel::uitest {
namespace {

// Total area of the triangles in the draw list whose vertices use `color`'s alpha.
float DrawnArea(const UIDrawList& list, float alpha) {
    float area = 0;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const UIVertex& a = list.vertices[list.indices[i]];
        const UIVertex& b = list.vertices[list.indices[i + 1]];
        const UIVertex& c = list.vertices[list.indices[i + 2]];
        // Only the first vertex is compared, which is enough when each shape has one uniform
        // alpha. Tests give each shape its own alpha, so that the areas can be told apart.
        if (std::fabs(a.color.a - alpha) > 1e-3f) continue;
        // Half the absolute cross product of two edges, so the winding order does not matter. A
        // bar of 400 by 40 is two triangles of 8000 each, 16000 together.
        area += std::fabs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) * 0.5f;
    }
    return area;
}

// Counts glyphs: text is drawn with an alpha texture, and each glyph quad has two triangles, or 6
// indices.
int TextQuads(const UIDrawList& list) {
    int quads = 0;
    for (const UIDrawCommand& c : list.commands)
        if (c.alphaTexture) quads += int(c.indexCount / 6);
    return quads;
}

TEST_F(UITest, FilledImagesDrawTheirFillAmount) {
    Image& bar = UIFactory::CreateImage(root(), "LoadingBar", Color{1, 0, 0, 0.25f});
    Place(bar, {100, 100}, {400, 40});
    bar.type = ImageType::Filled;
    Image& pie = UIFactory::CreateImage(root(), "Pie", Color{0, 1, 0, 0.5f});
    Place(pie, {1000, 100}, {200, 200});
    pie.type = ImageType::Filled;
    pie.fillMethod = FillMethod::Radial360;
    // Starts below zero so that the empty pie, with area 0, passes the strictly growing check.
    float lastPie = -1;
    for (float fill : {0.0f, 0.1f, 0.25f, 0.37f, 0.5f, 0.75f, 0.9f, 1.0f}) {
        SCOPED_TRACE(fill);
        bar.fillAmount = fill;
        pie.fillAmount = fill;
        UIDrawList list;
        PaintOverlays(list, 1920, 1080);
        // For a fill of 0.37 the expected area is 400 * 40 * 0.37 = 5920. No step runs between
        // setting the amount and painting, so painting has to use the current value.
        EXPECT_NEAR(DrawnArea(list, 0.25f), 400 * 40 * fill, 1.0f);
        // A sweep is not linear in area, but quarter turns of a square are exact quarters.
        const float pieArea = DrawnArea(list, 0.5f);
        if (fill == 0.25f || fill == 0.5f || fill == 0.75f || fill == 1.0f) {
            EXPECT_NEAR(pieArea, 200 * 200 * fill, 1.0f);
        }
        EXPECT_GT(pieArea, lastPie);
        lastPie = pieArea;
    }
    bar.fillAmount = 0.25f;
    bar.fillOrigin = int(FillOrigin::Right);
    // Filling from the right keeps the right edge fixed: 100 + 400 * (1 - 0.25) = 400.
    EXPECT_FLOAT_EQ(bar.FilledRect({100, 100, 400, 40}).x, 400);
}

TEST_F(UITest, SlicedPanelsKeepTheirBordersAtEverySize) {
    Screen::ResetSize();  // the window size the renderer draws at decides
    Image& panel = UIFactory::CreatePanel(root(), "Panel");
    Place(panel, {0, 0}, {500, 300});
    UIDrawList list;
    PaintOverlays(list, 3840, 2160);  // draws at the window's size: scale 2
    // A sliced image is a grid of three by three patches, each with four vertices of its own, 36
    // in all.
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    const float border = Theme::current().borderPixels * 2;
    // In the first patch, vertex 2 is the corner opposite the origin, so its position gives the
    // border's width and height directly.
    EXPECT_NEAR(list.vertices[2].pos.x, border, 0.01f) << "bottom-left patch is the border wide";
    EXPECT_NEAR(list.vertices[2].pos.y, border, 0.01f);
    // The last vertex lies on the panel's right edge: 500 units at scale 2 are 1000 pixels.
    EXPECT_NEAR(list.vertices.back().pos.x, 1000, 0.01f);
}

TEST_F(UITest, DisabledControlsDimTheirLabels) {
    Button& b = UIFactory::CreateButton(root(), "Confirm", "Confirm");
    Place(b, {100, 100}, {300, 60});
    h.Step();
    // Paints anew on each call and returns the alpha of the first glyph vertex. If no text is
    // drawn it returns -1, which fails the check on the enabled label.
    auto labelAlpha = [&] {
        UIDrawList list;
        PaintOverlays(list, 1920, 1080);
        for (const UIDrawCommand& c : list.commands)
            if (c.alphaTexture) return list.vertices[list.indices[c.firstIndex]].color.a;
        return -1.0f;
    };
    const float enabled = labelAlpha();
    b.interactable = false;
    // No step comes between the flag and this paint, so the dimming must already show when the
    // list is filled.
    const float disabled = labelAlpha();
    EXPECT_GT(enabled, 0.9f);
    EXPECT_NEAR(disabled, enabled * Theme::current().disabledContentAlpha, 1e-3f);
}

TEST_F(UITest, TextExposesEveryCharacterAndKeepsVertexEditsUntilRebuilt) {
    Text& t = UIFactory::CreateText(root(), "Warning", "Не оглядывайся");
    Place(t, {100, 500}, {900, 80});
    // Builds the characters and vertices now, since the test reads and edits them before anything
    // is painted.
    t.ForceMeshUpdate();
    TextLayout& info = t.textInfo();
    // Thirteen Cyrillic letters of two bytes each and one space make 27 bytes but 14 characters.
    // The space has no quad, hence the 13 quads expected below.
    ASSERT_EQ(t.characterCount(), 14);  // code points, not bytes
    EXPECT_FALSE(info.characters[2].isVisible) << "the space";
    EXPECT_TRUE(info.characters[3].isVisible);
    const TextCharacterInfo& o = info.characters[3];
    // A character stores where its geometry lies: the index of a submesh and the first of four
    // consecutive vertices in it.
    Vec3& v0 = info.subMeshes[size_t(o.subMeshIndex)].vertices[size_t(o.vertexIndex)].position;
    // This is a copy, while v0 refers to the live vertex and changes with the edit below.
    const Vec3 original = v0;
    // Displace the 'о' by 2 units, as a glitch effect does, and push it.
    for (int k = 0; k < 4; ++k)
        info.subMeshes[size_t(o.subMeshIndex)].vertices[size_t(o.vertexIndex + k)].position += Vec3{2, -2, 0};
    // Hands over the edited vertices without laying out the text again, which would overwrite
    // them.
    t.UpdateVertexData();
    UIDrawList list;
    PaintOverlays(list, 1920, 1080);
    ASSERT_EQ(TextQuads(list), 13);
    // Text vertices are relative to the pivot. Painting at 1920 by 1080 draws one pixel per canvas
    // unit, so adding the pivot position gives the drawn position.
    const Vec2 pivot = RectTransform::Of(t.gameObject()).position();
    bool found = false;
    for (const UIVertex& v : list.vertices)
        if (std::fabs(v.pos.x - (pivot.x + original.x + 2)) < 1e-3f &&
            std::fabs(v.pos.y - (pivot.y + original.y - 2)) < 1e-3f)
            found = true;
    EXPECT_TRUE(found) << "the edited vertex is drawn where the effect put it";
    // A rebuild generates the vertices from the text again, so the displacement must be gone.
    t.ForceMeshUpdate();
    EXPECT_EQ(t.textInfo().subMeshes[size_t(o.subMeshIndex)].vertices[size_t(o.vertexIndex)].position, original);
}

TEST_F(UITest, TextTypedLetterByLetterGrowsAndALongDocumentDrawsOnlyWhatIsVisible) {
    Text& line = UIFactory::CreateText(root(), "Subtitle", "");
    Place(line, {100, 100}, {1200, 60});
    const std::string full = "Кто-то идёт сверху…";
    std::vector<char32_t> cps;
    DecodeUtf8(full, cps);
    std::string typed;
    int lastVisible = -1;
    for (char32_t cp : cps) {
        // Whole code points are appended, so the typed string never ends inside a multi-byte
        // letter.
        AppendUtf8(cp, typed);
        line.text = typed;
        const int visible = line.textInfo().visibleCount();
        // Not strictly greater, because typing the space adds a character but nothing visible.
        EXPECT_GE(visible, lastVisible);
        lastVisible = visible;
    }
    EXPECT_EQ(line.text, full);

    // A document of many paragraphs in a scroll view, fitted the way the document reader does.
    GameObject& frame = UIFactory::CreateUIObject("Frame", root());
    Place(RectTransform::Of(frame), {400, 100}, {1000, 600});
    ScrollRect& view = UIFactory::CreateScrollView(&frame.transform(), "Reader");
    Text& doc = UIFactory::CreateText(&view.content->transform(), "Document", "");
    doc.alignment = TextAnchor::UpperLeft;
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "Запись " + std::to_string(i) + ". Свет мигает, лестница не кончается, шаги звучат всё ближе.\n";
    doc.text = text;
    // The order matters. The canvases are updated first so that the text has a width to wrap in,
    // then its height is measured, the content is sized to it and the canvases are updated again.
    // Only then can the view scroll to the top, which is position 1.
    Canvas::ForceUpdateCanvases();
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(doc.gameObject()));
    const float height = doc.preferredHeight();
    view.content->SetSizeWithCurrentAnchors(RectAxis::Vertical, height + 40);
    Canvas::ForceUpdateCanvases();
    view.SetVerticalNormalizedPosition(1);
    EXPECT_GT(height, 80 * doc.fontSize) << "every record takes at least a line";
    // The subtitle's glyphs would otherwise be counted with the document's.
    line.gameObject().SetActive(false);
    UIDrawList list;
    PaintOverlays(list, 1920, 1080);
    const int drawn = TextQuads(list);
    EXPECT_GT(drawn, 100);
    // The limit is relative to all visible glyphs of the document, so painting the whole text
    // would fail by a factor of four.
    EXPECT_LT(drawn, doc.textInfo().visibleCount() / 4) << "glyphs outside the viewport are skipped";
    for (const UIDrawCommand& c : list.commands)
        if (c.alphaTexture && c.indexCount > 0 && c.texture != nullptr) {
            EXPECT_TRUE(c.clip);
        }
}

TEST_F(UITest, TextAt4KUsesTheLargeAtlasAndStaysTheSameSizeOnTheCanvas) {
    // With no fixed screen size, the size passed to each paint sets the scale, so this one text
    // can be drawn at two resolutions.
    Screen::ResetSize();
    Text& t = UIFactory::CreateText(root(), "Title", "Лестница", 30);
    Place(t, {100, 100}, {800, 100});
    UIDrawList small, large;
    PaintOverlays(small, 1280, 720);
    EXPECT_FLOAT_EQ(t.font().pixelSize(), FontAtlas::Default().pixelSize());
    // Copied before the second paint, which lays the text out again with another atlas. At scale
    // 2, its 30 units become 60 pixels.
    const float width720 = t.textInfo().renderedWidth;
    PaintOverlays(large, 3840, 2160);
    EXPECT_GT(t.font().pixelSize(), 40.0f) << "60 px per em at 4K: the crisp atlas";
    // The two atlases may round glyph widths differently, so 3 % of the width is allowed.
    EXPECT_NEAR(t.textInfo().renderedWidth, width720, width720 * 0.03f) << "same size in canvas units";
}

TEST_F(UITest, CanvasesDrawInSortOrder) {
    // The fade canvas is created before the menu image, so drawing in creation order would put it
    // underneath and fail the test.
    GameObject& overlay = UIFactory::CreateCanvas("Fade", 100);
    Image& black = UIFactory::CreateImage(&overlay.transform(), "BlackPanel", Color{0, 0, 0, 0.75f});
    Image& menu = UIFactory::CreateImage(root(), "Menu", Color{1, 1, 1, 0.5f});
    (void)black;
    (void)menu;
    UIDrawList list;
    PaintOverlays(list, 1920, 1080);
    // Two plain images give four vertices each, so index 0 belongs to the first one drawn and
    // index 4 to the second.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f) << "sort order 0 first";
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.75f) << "the full-screen fade on top";
    // And the fade takes the pointer: nothing under it is reachable.
    EXPECT_EQ(EventSystem::current()->RaycastTop({960, 540}), &black.gameObject());
}

}  // namespace
}  // namespace ostrel::uitest
