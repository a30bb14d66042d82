// What the UI draws: cross-fades on game time, filled images, sprites from
// PNG files, labels (their trace events and their Cyrillic and Hangul glyphs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestKit.h"
#include "platform/core/TraceSink.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using namespace zirna;
using zirna::test::UiWorld;

namespace {

// Keeps its own copy of what the world reports, so a test can read the events once the calls are
// over. The world gets a plain pointer to it, and the test declares it after the world, so it is
// destroyed first and has to be detached before the test ends.
struct Events : TraceSink {
  std::vector<std::pair<std::string, nlohmann::ordered_json>> got;
  void event(std::string_view ev, nlohmann::ordered_json fields) override { got.emplace_back(std::string(ev), std::move(fields)); }
};

// Picks the quads without a bitmap that lie wholly inside the rectangle, with a thousandth of a
// pixel of slack for rounding; glyphs and sprites are left out. It goes by place and not by owner,
// so another object's plain quad in the same area is returned too. The pointers lead into the
// list's own vector and hold only while that vector is unchanged, so take them afresh after a
// frame.
std::vector<const UiQuad*> quadsWith(const UiDrawList& list, const ScreenRect& within) {
  std::vector<const UiQuad*> out;
  for (const UiQuad& q : list.quads)
    if (q.min.x >= within.min.x - 1e-3f && q.max.x <= within.max.x + 1e-3f && q.min.y >= within.min.y - 1e-3f &&
        q.max.y <= within.max.y + 1e-3f && !q.bitmap)
      out.push_back(&q);
  return out;
}

TEST(UiGraphics, CrossFadesRunOnGameTime) {
  struct Case {
    const char* what;
    float timeScale;
    bool ignoreTimeScale;
    // At full speed 30 frames are 0.5 s of a 1 s fade, which leaves alpha 1 - 0.5 = 0.5. At time
    // scale 0.5 it takes 60 frames to get there, and 70 frames run past the end to show that the
    // fade stops at 0.
    int frames;     // of 1/60 s, after a fade to alpha 0 over 1 s
    float alpha;
  };
  const Case cases[] = {
      {"half way", 1.0f, false, 30, 0.5f},
      {"done", 1.0f, false, 70, 0.0f},
      {"frozen at time scale 0", 0.0f, false, 90, 1.0f},
      {"half the speed at time scale 0.5", 0.5f, false, 60, 0.5f},
      {"real time asked for", 0.0f, true, 30, 0.5f},
  };
  for (const Case& c : cases) {
    UiWorld u;
    u.load("UiBasic");
    auto* blood = u.get<UiImage>("Canvas/Blood");
    u.frame();
    u->setTimeScale(c.timeScale);
    blood->crossFadeAlpha(0.0f, 1.0f, c.ignoreTimeScale);
    u.frame(c.frames);
    // The tolerance of 0.02 is a little more than one frame of this fade (1/60, about 0.017), so
    // it does not matter whether the frame that starts the fade counts.
    EXPECT_NEAR(blood->fadeColor().w, c.alpha, 0.02f) << c.what;
    // The draw list carries it; a fully faded image draws nothing.
    const auto q = quadsWith(u.ui->drawList(), u.rect("Canvas/Blood"));
    const UiQuad* full = nullptr;
    // Other plain quads may lie within the same rectangle, so the image is told apart by its
    // width, close to that of the 1920 pixel screen. Should several match, the one drawn last is
    // taken.
    for (const UiQuad* x : q)
      if (x->max.x - x->min.x > 1900.0f) full = x;
    if (c.alpha > 0.0f) {
      ASSERT_NE(full, nullptr) << c.what;
      EXPECT_NEAR(full->color.w, c.alpha, 0.02f) << c.what;
    } else {
      EXPECT_EQ(full, nullptr) << c.what;
    }
  }
}

TEST(UiGraphics, CrossFadeStartsWhereTheLastOneIsAndLandsAtOnceWhenItCannotRun) {
  UiWorld u;
  u.load("UiBasic");
  auto* blood = u.get<UiImage>("Canvas/Blood");
  u.frame();
  // The red flash: opaque at once, then out over 1.5 s.
  blood->crossFadeAlpha(0.0f, 0.0f);
  // A fade of zero length takes effect inside the call: no frame runs before this check.
  EXPECT_EQ(blood->fadeColor().w, 0.0f);
  blood->crossFadeAlpha(1.0f, 0.0f);
  blood->crossFadeAlpha(0.0f, 1.5f);
  // 45 frames are 0.75 s, half of the 1.5 s fade, which sets out from the 1 that the call before
  // it put in place.
  u.frame(45);
  EXPECT_NEAR(blood->fadeColor().w, 0.5f, 0.02f);
  // A colour fade replaces the alpha fade where it stands and leaves the
  // alpha alone; restarted every frame (the loading bar) it still closes in.
  float lastBlue = 1.0f;
  // Each restart sets out from the present blue and covers about 1/180 of what is left (a frame of
  // 1/60 s out of 3 s). After 600 frames about (179/180)^600 = 0.035 remains, under the 0.05 asked
  // for below. A restart that went back to the first colour, or lost its first step, would fail
  // the strict comparison in the loop.
  for (int i = 0; i < 600; ++i) {
    blood->crossFadeColor(Vec4(1, 1, 0, 1), 3.0f);
    u.frame();
    ASSERT_LT(blood->fadeColor().z, lastBlue);
    lastBlue = blood->fadeColor().z;
  }
  EXPECT_NEAR(blood->fadeColor().y, 1.0f, 1e-3);
  EXPECT_LT(blood->fadeColor().z, 0.05f);
  EXPECT_NEAR(blood->fadeColor().w, 0.5f, 0.02f) << "alpha untouched by a colour fade";
  // The fade is a separate factor, multiplied in channel by channel when drawing; the image's own
  // colour stays as it was set.
  EXPECT_EQ(blood->drawColor(), blood->color * blood->fadeColor());
  // Hidden, a fade lands at once.
  u.obj("Canvas/Blood")->setActive(false);
  // Alpha stood at 0.5 and no frame follows, so the jump to 1 has to happen in the call itself, in
  // spite of the 5 s.
  blood->crossFadeAlpha(1.0f, 5.0f);
  EXPECT_EQ(blood->fadeColor().w, 1.0f);
}

TEST(UiGraphics, FilledImagesDrawTheirShare) {
  UiWorld u;
  u.load("UiBasic");
  auto* bar = u.get<UiImage>("Canvas/Bar");
  const ScreenRect r = u.rect("Canvas/Bar");
  ASSERT_NEAR(r.size().x, 800.0f, 1e-3);
  struct Case {
    FillMethod method;
    // Origin 0 fills from the left or the bottom, 1 from the right or the top. A quarter of the
    // 800 pixel bar from origin 1 therefore starts at 800 - 200 = 600.
    int origin;
    float amount;
    Vec2 min, max;  // relative to the bar's corner
  };
  const Case linear[] = {
      {FillMethod::Horizontal, 0, 0.25f, {0, 0}, {200, 20}},
      {FillMethod::Horizontal, 1, 0.25f, {600, 0}, {800, 20}},
      {FillMethod::Vertical, 0, 0.5f, {0, 0}, {800, 10}},
      {FillMethod::Vertical, 1, 0.5f, {0, 10}, {800, 20}},
      {FillMethod::Horizontal, 0, 1.0f, {0, 0}, {800, 20}},
  };
  for (const Case& c : linear) {
    bar->fillMethod = c.method;
    bar->fillOrigin = c.origin;
    bar->fillAmount = c.amount;
    // The fill settings are plain fields, so the draw list shows them after the next frame.
    u.frame();
    const auto q = quadsWith(u.ui->drawList(), r);
    // Exactly one quad is required before q[0] is read; it also shows that nothing else plain is
    // drawn within the bar.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0]->min.x - r.min.x, c.min.x, 1e-3);
    EXPECT_NEAR(q[0]->max.x - r.min.x, c.max.x, 1e-3);
    EXPECT_NEAR(q[0]->min.y - r.min.y, c.min.y, 1e-3);
    EXPECT_NEAR(q[0]->max.y - r.min.y, c.max.y, 1e-3);
    // The picture is cut, not squeezed.
    EXPECT_NEAR(q[0]->uvMax.x - q[0]->uvMin.x, (c.max.x - c.min.x) / 800.0f, 1e-5);
  }
  // An empty bar leaves no quad behind, not even one of zero width.
  bar->fillAmount = 0.0f;
  u.frame();
  EXPECT_TRUE(quadsWith(u.ui->drawList(), r).empty());

  // A dial: the quads cover the swept share of a square.
  GameObject* dialObj = u.obj("Canvas/Stick");
  auto* dial = dialObj->getComponent<UiImage>();
  dial->type = ImageType::Filled;
  dial->fillMethod = FillMethod::Radial360;
  const ScreenRect d = u.rect("Canvas/Stick");
  // The amounts end within a quarter turn (0.125), on its edge (0.25 and 0.5) and past three
  // quarters (0.8), so both partly and wholly swept quarters are covered.
  for (float amount : {0.125f, 0.25f, 0.5f, 0.8f}) {
    for (int origin : {0, 2}) {
      dial->fillAmount = amount;
      dial->fillOrigin = origin;
      u.frame();
      float area = 0.0f;
      float minX = 1e9f, maxX = -1e9f;
      // The quads are upright boxes, so their areas can simply be added up: 0.125 of the 300 x 300
      // square is 11250 square pixels. The sum is right only if they do not overlap. Quads more
      // opaque than 0.31 are passed over, which keeps other things drawn inside the square out of
      // the sum.
      for (const UiQuad& q : u.ui->drawList().quads) {
        if (q.min.x < d.min.x - 1e-3f || q.max.x > d.max.x + 1e-3f || q.min.y < d.min.y - 1e-3f || q.max.y > d.max.y + 1e-3f ||
            q.color.w > 0.31f)
          continue;
        area += (q.max.x - q.min.x) * (q.max.y - q.min.y);
        minX = std::min(minX, q.min.x);
        maxX = std::max(maxX, q.max.x);
      }
      EXPECT_NEAR(area / (300.0f * 300.0f), amount, 0.01f) << "amount " << amount << " origin " << origin;
      // Past half a turn the sweep enters the other half as well, so the check of the side is made
      // up to 0.5 only.
      if (amount <= 0.5f) {
        // Clockwise from the bottom it sweeps the left half first; from the top, the right half.
        if (origin == 0) EXPECT_LE(maxX, d.center().x + 1e-3f);
        else EXPECT_GE(minX, d.center().x - 1e-3f);
      }
    }
  }
}

TEST(UiGraphics, LabelTracesItsTextOnlyWhenItChanges) {
  UiWorld u;
  u.load("UiBasic");
  Events ev;
  u->setTrace(&ev);
  auto* label = u.get<Text>("Canvas/Play/Label");
  label->setText("Play");  // what it already says
  label->setText("Jugar");
  label->setText("Jugar");
  // The silent call leaves no event but does change the text: the same word set next is no change,
  // and so is not traced either. That leaves two events out of six calls.
  label->setTextSilently("Toque");
  label->setText("Toque");
  label->setText("Dejar");
  // The sink is a local that goes before the world does, so it is taken off while it still exists.
  u->setTrace(nullptr);
  std::vector<std::string> values;
  for (auto& [kind, f] : ev.got) {
    ASSERT_EQ(kind, "text");
    EXPECT_EQ(f["object"], "Canvas/Play/Label");
    values.push_back(f["value"].get<std::string>());
  }
  EXPECT_EQ(values, (std::vector<std::string>{"Jugar", "Dejar"}));
}

TEST(UiGraphics, LabelsDrawLatinCyrillicAndHangulFromOneAtlasPerSize) {
  UiWorld u;
  u.load("UiBasic");
  auto* label = u.get<Text>("Canvas/Play/Label");
  label->setText("Жизнь 한국 ok");
  u.frame();
  // 48 units at scale 1: the 48-pixel atlas, shared with nothing else of that size.
  GlyphAtlas* atlas = u.ui->fonts().atlas(48);
  ASSERT_NE(atlas, nullptr);
  const Glyph* zhe = atlas->find(U'Ж');
  const Glyph* han = atlas->find(U'한');
  const Glyph* o = atlas->find(U'o');
  ASSERT_TRUE(zhe && han && o);
  EXPECT_FALSE(zhe->missing);
  EXPECT_FALSE(han->missing);
  EXPECT_EQ(zhe->face, 0);
  EXPECT_EQ(han->face, 1) << "Hangul comes from the second font";
  // Counts the pixels in the glyph's box whose alpha, the fourth byte of each, is above 128. A
  // glyph can be found and have a box and still be blank; this tells the difference.
  auto inked = [&](const Glyph& g) {
    int n = 0;
    const UiBitmap& b = atlas->bitmap();
    for (int y = g.y; y < g.y + g.h; ++y)
      for (int x = g.x; x < g.x + g.w; ++x) n += b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] > 128;
    return n;
  };
  EXPECT_GT(inked(*zhe), 50);
  EXPECT_GT(inked(*han), 50);
  // Ten visible characters, one quad each, from the atlas; centred in the button.
  int glyphQuads = 0;
  float minX = 1e9f, maxX = -1e9f;
  for (const UiQuad& q : u.ui->drawList().quads)
    if (q.bitmap == &atlas->bitmap()) {
      ++glyphQuads;
      minX = std::min(minX, q.min.x);
      maxX = std::max(maxX, q.max.x);
    }
  // Five Cyrillic letters, two Hangul syllables and two Latin letters make nine; the two spaces
  // get no quad.
  EXPECT_EQ(glyphQuads, 9);
  const ScreenRect r = u.rect("Canvas/Play");
  EXPECT_NEAR((minX + maxX) * 0.5f, r.center().x, 6.0f);
  // Another label of the same size uses the same atlas.
  u.get<Text>("Canvas/Map/Caption")->fontSize = 48;
  // The count is read after the size is changed but before the frame that lays the caption out, so
  // an atlas made for it would show as one more.
  const size_t atlases = u.ui->fonts().atlasCount();
  u.frame();
  EXPECT_EQ(u.ui->fonts().atlasCount(), atlases);
}

TEST(UiGraphics, LongTextWrapsAtSpacesWithinItsRectangle) {
  UiWorld u;
  u.load("UiBasic");
  auto* label = u.get<Text>("Canvas/Play/Label");
  label->setText("one two three four five six seven eight");
  u.frame();
  EXPECT_GT(label->layout().lineCount(), 1u);
  EXPECT_LE(label->layout().width(), 400.0f);
  // Without wrapping the same text is wider than 400, which proves that the limit above was met by
  // breaking lines and not because the text was short.
  label->wrap = false;
  u.frame();
  EXPECT_EQ(label->layout().lineCount(), 1u);
  EXPECT_GT(label->layout().width(), 400.0f);
}

std::string tempAssets(const char* name) {
  const std::string dir = (std::filesystem::temp_directory_path() / name).string();
  // A failed ASSERT leaves the test before its own clean-up, so files of an earlier run may still
  // be here.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/scenes");
  std::filesystem::create_directories(dir + "/sprites");
  return dir;
}

// The sprite path is pasted into the JSON as it is, so it must not contain quotes or backslashes.
// The stream is a temporary and closes at the end of the statement, so the file is complete when
// the scene is loaded.
void writeScene(const std::string& dir, const std::string& name, const std::string& sprite) {
  std::ofstream(dir + "/scenes/" + name + ".json") << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Icon", "components": [{"type": "UiRect"}, {"type": "Image", "fields": {"sprite": ")" +
                                                  sprite + R"("}}]}]}]})";
}

TEST(UiGraphics, SpritesComeFromPngFilesUnderTheAssetFolder) {
  const std::string dir = tempAssets("zirna_ui_sprites");
  // 2 x 2: red, green on the top row; blue, white on the bottom.
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  // The rows are given top first, 8 bytes apart (2 pixels of 4 bytes). The bitmap holds them the
  // other way up: its byte 2 is the blue channel of the bottom left pixel, and its byte 8 the red
  // channel of the top left one. Without the flip both would be 0.
  ASSERT_TRUE(stbi_write_png((dir + "/sprites/icon.png").c_str(), 2, 2, 4, px, 8));
  writeScene(dir, "Sprite", "sprites/icon.png");
  UiWorld u(1920, 1080, dir);
  u.load("Sprite");
  u.frame();
  auto* img = u.get<UiImage>("Canvas/Icon");
  ASSERT_TRUE(img->sprite);
  const UiBitmap* b = img->sprite.bitmap();
  ASSERT_EQ(b->width, 2);
  ASSERT_EQ(b->height, 2);
  EXPECT_EQ(b->rgba[2], 255) << "the bottom row comes first: blue";
  EXPECT_EQ(b->rgba[8], 255) << "then green on the top row";
  ASSERT_FALSE(u.ui->drawList().quads.empty());
  EXPECT_EQ(u.ui->drawList().quads.back().bitmap, b);
  EXPECT_EQ(u.ui->sprites().size(), 1u);

  // A picture that is not there stops the scene with one line naming it.
  writeScene(dir, "Missing", "sprites/nope.png");
  UiWorld bad(1920, 1080, dir);
  std::string err;
  EXPECT_FALSE(bad->loadSceneNow("Missing", err));
  EXPECT_NE(err.find("/fields/sprite: sprites/nope.png: cannot open file"), std::string::npos) << err;
  writeScene(dir, "Outside", "../outside.png");
  // The same world can try again after a failed load. A path that climbs out of the folder gets
  // its own message, not the one for a file that cannot be opened.
  EXPECT_FALSE(bad->loadSceneNow("Outside", err));
  EXPECT_NE(err.find("not a file inside the asset folder"), std::string::npos) << err;
  std::filesystem::remove_all(dir);
}

}  // namespace
