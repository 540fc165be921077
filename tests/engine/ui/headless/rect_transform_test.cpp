// Rect placement from anchors and pivots at several window sizes, Transform mirroring, layout.
#include "ui_test_util.h"

namespace ostrel::uitest {
namespace {

// Builds small UI trees under the fixture's canvas and compares the rects they end up with against
// hand-computed numbers. Placement fields such as anchors, pivot and sizeDelta are in canvas
// units, while worldRect, corners and Transform positions are in window pixels, so expected values
// are multiplied by the canvas scale where that is not 1. The mirroring test runs the conversion
// both ways. The layout tests leave placement to group components, whose results are read only
// after a step or a forced canvas update.
void ExpectRect(const Rect& r, float x, float y, float w, float hgt) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, hgt, 0.01f);
}

TEST_F(UITest, AnchorsAndPivotsPlaceRectsAtEveryWindowSize) {
    // Top-right badge 200×100, 20 in from the right and 30 down from the top.
    GameObject& badge = UIFactory::CreateUIObject("Badge", root());
    RectTransform& b = RectTransform::Of(badge);
    b.anchorMin = b.anchorMax = {1, 1};
    b.pivot = {1, 1};
    b.anchoredPosition = {-20, -30};
    b.sizeDelta = {200, 100};
    // Lower half, 10 units in from every edge.
    GameObject& band = UIFactory::CreateUIObject("Band", root());
    RectTransform& s = RectTransform::Of(band);
    s.anchorMin = {0, 0};
    s.anchorMax = {1, 0.5f};
    s.SetOffsetMin({10, 10});
    s.SetOffsetMax({-10, -10});
    // Centred child of a panel whose pivot is its bottom-left corner.
    GameObject& panel = UIFactory::CreateUIObject("Panel", root());
    RectTransform& p = RectTransform::Of(panel);
    p.anchorMin = p.anchorMax = {0, 0};
    p.pivot = {0, 0};
    p.anchoredPosition = {100, 50};
    p.sizeDelta = {400, 300};
    GameObject& dot = UIFactory::CreateUIObject("Dot", &panel.transform());
    RectTransform::Of(dot).sizeDelta = {40, 20};

    // The expected scale is the smaller of w / 1920 and h / 1080: 1440x1080 gives min(0.75, 1) =
    // 0.75 and 2560x1080 gives min(1.33, 1) = 1.
    struct Case {
        int w, h;
        float scale;
    };
    const Case cases[] = {{1920, 1080, 1.0f},
                          {1280, 720, 2.0f / 3.0f},
                          {3840, 2160, 2.0f},
                          {1440, 1080, 0.75f} /* 4:3: the width decides */,
                          {2560, 1080, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The objects are not touched between cases, so the resize alone has to move their rects,
        // without a frame being stepped.
        Screen::SetSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale);
        const float k = c.scale;
        ExpectRect(b.worldRect(), c.w - 220 * k, c.h - 130 * k, 200 * k, 100 * k);
        ExpectRect(s.worldRect(), 10 * k, 10 * k, c.w - 20 * k, c.h * 0.5f - 20 * k);
        // The panel spans 100..500 by 50..350, so its centre is (300, 200), and half the dot's
        // 40x20 comes off that. The panel's own corner pivot must not shift a child anchored at
        // the centre.
        ExpectRect(RectTransform::Of(dot).worldRect(), (300 - 20) * k, (200 - 10) * k, 40 * k, 20 * k);
        Vec3 corners[4];
        b.GetWorldCorners(corners);
        // Index 2 is the top-right corner, which is also the badge's pivot, so only the offsets 20
        // and 30 remain.
        EXPECT_NEAR(corners[2].x, c.w - 20 * k, 0.01f);
        EXPECT_NEAR(corners[2].y, c.h - 30 * k, 0.01f);
    }
}

TEST_F(UITest, TheTransformMirrorsThePivotInWindowPixelsAndItsEditsAreKept) {
    Screen::SetSize(1280, 720);
    GameObject& knob = UIFactory::CreateUIObject("Knob", root());
    RectTransform& k = RectTransform::Of(knob);
    k.anchoredPosition = {90, -60};
    Canvas::ForceUpdateCanvases();
    const Vec3 p = knob.transform().position();
    // At 1280x720 a canvas unit is 2/3 pixel, so the offset (90, -60) becomes (60, -40) from the
    // window centre (640, 360).
    EXPECT_NEAR(p.x, 640 + 60, 0.01f);
    EXPECT_NEAR(p.y, 360 - 40, 0.01f);

    // Game code that moves the Transform in screen pixels (a joystick knob) moves the rect.
    knob.transform().SetPosition({100, 200, 0});
    EXPECT_NEAR(k.position().x, 100, 0.01f);
    EXPECT_NEAR(k.position().y, 200, 0.01f);
    // Back from pixels to units: -540 px × 1.5 = -810.
    EXPECT_NEAR(k.anchoredPosition.x, (100 - 640) * 1.5f, 0.01f);
    k.anchoredPosition = {0, 0};  // and back to the centre through the rect
    EXPECT_NEAR(k.position().x, 640, 0.01f);
    EXPECT_NEAR(knob.transform().position().x, 640, 0.01f);
    k.SetPosition({320, 180});
    EXPECT_NEAR(k.worldRect().center().x, 320, 0.01f);
}

TEST_F(UITest, AVerticalGroupStacksChildrenAndAFitterSizesItsContent) {
    GameObject& list = UIFactory::CreateUIObject("List", root());
    RectTransform& lr = RectTransform::Of(list);
    lr.anchorMin = lr.anchorMax = {0.5f, 1};
    // The top pivot holds the upper edge still, so the height the fitter sets grows downwards.
    lr.pivot = {0.5f, 1};
    lr.sizeDelta = {600, 0};
    auto& g = list.AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the checks below show: the width loses 10 + 20,
    // rows start 30 down and 40 is left underneath.
    g.padding = {10, 20, 30, 40};
    g.spacing = 5;
    g.childForceExpandWidth = true;
    list.AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        GameObject& row = UIFactory::CreateUIObject("Row", &list.transform());
        row.AddComponent<LayoutElement>().preferredHeight = 50;
        rows.push_back(&RectTransform::Of(row));
    }
    GameObject& hidden = UIFactory::CreateUIObject("Hidden", &list.transform());
    hidden.AddComponent<LayoutElement>().preferredHeight = 500;
    hidden.SetActive(false);  // inactive children take no room
    // A wrapped paragraph asks for more height than one line.
    Text& para =
        UIFactory::CreateText(&list.transform(), "Para",
                              "Ниже этого этажа лестница уходит в темноту, и никто не знает, где она кончается. "
                              "Los pasos suenan arriba. Os degraus continuam.");
    h.Step();

    const float lineHeight = para.fontSize;  // at least one em per line
    const float paraHeight = RectTransform::Of(para.gameObject()).rect().height;
    EXPECT_GT(paraHeight, 2 * lineHeight) << "the paragraph wraps in 570 units";
    EXPECT_NEAR(paraHeight, para.preferredHeight(), 0.5f);
    // Four active children make three gaps: 30 + 150 + 15 + 40 = 235 plus the paragraph. The
    // hidden child would add 500 and a fourth gap.
    EXPECT_NEAR(lr.rect().height, 30 + 3 * 50 + 3 * 5 + paraHeight + 40, 0.5f);
    const Rect top = lr.worldRect();
    for (int i = 0; i < 3; ++i) {
        const Rect r = rows[size_t(i)]->worldRect();
        EXPECT_NEAR(r.height, 50, 0.01f);
        EXPECT_NEAR(r.width, 600 - 30, 0.01f);
        EXPECT_NEAR(r.x, top.x + 10, 0.01f);
        // Row tops step by 50 + 5, so they lie 30, 85 and 140 below the list's top.
        EXPECT_NEAR(r.yMax(), top.yMax() - 30 - i * 55, 0.01f);
    }
}

TEST_F(UITest, AHorizontalGroupSharesSpareWidthByFlexibleWeights) {
    GameObject& bar = UIFactory::CreateUIObject("Bar", root());
    RectTransform::Of(bar).sizeDelta = {1000, 80};
    auto& g = bar.AddComponent<HorizontalLayoutGroup>();
    g.spacing = 20;
    g.childForceExpandHeight = true;
    std::vector<RectTransform*> cells;
    const float flex[] = {0, 1, 3};
    for (float f : flex) {
        GameObject& c = UIFactory::CreateUIObject("Cell", &bar.transform());
        auto& le = c.AddComponent<LayoutElement>();
        le.preferredWidth = 100;
        le.flexibleWidth = f;
        cells.push_back(&RectTransform::Of(c));
    }
    Canvas::ForceUpdateCanvases();
    // 1000 - 2 × 20 spacing - 300 preferred = 660 spare, split 1 : 3.
    EXPECT_NEAR(cells[0]->rect().width, 100, 0.01f);
    EXPECT_NEAR(cells[1]->rect().width, 100 + 165, 0.01f);
    EXPECT_NEAR(cells[2]->rect().width, 100 + 495, 0.01f);
    // 100 + 20 + 265 + 20 + 595 = 1000, so the last cell ends flush with the bar.
    EXPECT_NEAR(cells[2]->worldRect().xMax(), RectTransform::Of(bar).worldRect().xMax(), 0.01f);
    EXPECT_NEAR(cells[1]->rect().height, 80, 0.01f) << "children fill the bar's height";
}

}  // namespace
}  // namespace ostrel::uitest
