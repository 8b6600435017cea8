// Panels are built in content files, as every screen of the game is.
#include "ui_fixture.h"

#include "platform/content/content.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace mv::test {
namespace {

namespace fs = std::filesystem;

// One canvas holding an Options panel that starts inactive, with one child for each kind of
// control under test. Widgets that give no anchors, such as Close, are placed from the centre of
// their parent, while Title is anchored to the top edge.
constexpr const char* kPanel = R"({"objects": [
  {"name": "Canvas", "layer": "UI", "components": [{"type": "UiRoot"}], "children": [
    {"name": "Options", "active": false, "components": [
      {"type": "Widget", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}}],
     "children": [
      {"name": "Title", "position": [0, -60, 0], "components": [
        {"type": "Widget", "fields": {"anchor_min": [0.5, 1], "anchor_max": [0.5, 1],
                                       "pivot": [0.5, 1], "size": [600, 100]}},
        {"type": "Label", "fields": {"key": "options.title", "color": [1, 0.8, 0.2, 0.9],
                                      "font_size": 64, "alignment": "Left"}},
        {"type": "TweenScale", "enabled": false,
         "fields": {"from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.25,
                    "style": "PingPong", "easing": "EaseOut", "ignore_time_scale": true}}]},
      {"name": "Music", "position": [-200, 0, 0], "components": [
        {"type": "Widget", "fields": {"size": [120, 120], "depth": 2}},
        {"type": "Toggle", "fields": {"value": true, "group": 0}}]},
      {"name": "Volume", "position": [200, 0, 0], "components": [
        {"type": "Widget", "fields": {"size": [400, 40], "depth": 2}},
        {"type": "Slider", "fields": {"value": 0.4}}]},
      {"name": "Difficulty", "position": [0, -200, 0], "components": [
        {"type": "Widget", "fields": {"size": [300, 60], "depth": 2}},
        {"type": "PopupList", "fields": {"items": ["Easy", "Normal", "Hard"], "value": "Hard"}}]},
      {"name": "Close", "position": [0, -400, 0], "components": [
        {"type": "Widget", "fields": {"size": [200, 80], "depth": 3}},
        {"type": "Button", "fields": {"click_sound": false}},
        {"type": "Sprite", "fields": {"image": "ui/close", "color": [1, 1, 1, 0.5]}}]}
    ]}
  ]}
]})";

// Adds a temporary content folder to the UI fixture. A case writes scenes/menu.json, makes a
// ContentLibrary on the folder and calls Load; after that, Need and Obj fetch the loaded objects
// by path.
class ContentPanelTest : public UiTest {
protected:
    fs::path dir = fs::temp_directory_path() / ("mv_ui_content_" + std::to_string(::getpid()));

    ContentPanelTest() {
        // The UI types must be in the registry before a scene names them, as the library is built
        // on this same registry.
        RegisterUiClasses(world.Registry());
        // Clears what an earlier run that ended early may have left under the same process id.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        // Scene 0 of this list is the file each case writes, and the one Load opens.
        Write("project.json", R"({"layers": ["Default", "UI"], "scenes": ["scenes/menu.json"]})");
    }
    ~ContentPanelTest() override { fs::remove_all(dir); }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / file) << text;
    }
    // The component on the object at path; a missing one fails the test.
    template <class T> T& Need(const char* path) {
        // Throwing is the way out here because the fatal googletest assertions only work in
        // functions that return void, and this one has to return a reference.
        GameObject* o = world.Find(path);
        T* t = o != nullptr ? o->GetComponent<T>() : nullptr;
        if (t == nullptr) {
            throw std::runtime_error(std::string("nothing at ") + path);
        }
        return *t;
    }
    // Like Need, but for the object itself, whatever components it has.
    GameObject& Obj(const char* path) {
        GameObject* o = world.Find(path);
        if (o == nullptr) {
            throw std::runtime_error(std::string("nothing at ") + path);
        }
        return *o;
    }
    // The order matters: the project file supplies the scene list, Attach connects the library to
    // the world, and only then can the world load scene 0 by its index. The first failure is
    // returned as it is, so a case can check its message.
    Status Load(ContentLibrary& content) {
        if (Status s = content.LoadProject(); !s) {
            return s;
        }
        content.Attach(world);
        return world.LoadSceneNow(0);
    }
};

TEST_F(ContentPanelTest, PanelFromContentHasItsFieldsAndTakesClicks) {
    world.Destroy(root); // the fixture's own root is not part of this scene
    // The fixture's root is named Canvas too, so it has to be gone before the scene brings in a
    // Canvas of its own; otherwise the paths below could find the wrong one. The frame passes no
    // time.
    world.Frame(0.0f);
    ASSERT_TRUE(ui.Strings().AddTable("EN", "en", R"({"options.title": "Options"})"));
    ASSERT_TRUE(ui.Strings().AddTable("FR", "fr", R"({"options.title": "Réglages"})"));
    Write("scenes/menu.json", kPanel);
    ContentLibrary content(dir.string(), world.Registry());
    const Status s = Load(content);
    ASSERT_TRUE(s.ok()) << s.message();

    // The panel is inactive in the file, and world.Find reaches it all the same.
    world.ActivatePanel(world.Find("Canvas/Options"));
    Label* title = &Need<Label>("Canvas/Options/Title");
    EXPECT_EQ(title->Text(), "Options");
    EXPECT_EQ(title->GetColor(), (Color{1, 0.8f, 0.2f, 0.9f}));
    EXPECT_EQ(title->FontSize(), 64);
    EXPECT_EQ(title->Alignment(), TextAlign::Left);
    TweenScale* pop = &Need<TweenScale>("Canvas/Options/Title");
    EXPECT_FALSE(pop->Enabled());
    EXPECT_EQ(pop->style, TweenStyle::PingPong);
    EXPECT_EQ(pop->easing, Easing::EaseOut);
    EXPECT_TRUE(pop->ignore_time_scale);
    EXPECT_TRUE(Need<Toggle>("Canvas/Options/Music").Value());
    EXPECT_FLOAT_EQ(Need<Slider>("Canvas/Options/Volume").Value(), 0.4f);
    // The file names the choice by its text; "Hard" is the third item, so the index is 2.
    EXPECT_EQ(Need<PopupList>("Canvas/Options/Difficulty").Index(), 2);
    EXPECT_EQ(Need<Sprite>("Canvas/Options/Close").Image(), "ui/close");

    // the title hangs 60 below the top edge, whatever the width
    const UiRect r = ui.Place(Obj("Canvas/Options/Title")).PanelBounds();
    // The panel is 2560 by 1280 with y growing upwards. Title has its pivot on its own top edge,
    // so that edge lies at 1280 - 60 = 1220 and the bottom one 100 lower, at 1120.
    EXPECT_NEAR(r.max.y, 1220.0f, 1e-3f);
    EXPECT_NEAR(r.min.y, 1120.0f, 1e-3f);
    EXPECT_NEAR(r.Center().x, 1280.0f, 1e-3f);

    ASSERT_TRUE(ui.SetLanguage("FR"));
    // The label loaded earlier follows the language change by itself, because it holds the key
    // options.title and not a fixed text.
    EXPECT_EQ(title->Text(), "Réglages");

    // a click at the close button's centre on screen, the way a script clicks
    Listen(&Need<Widget>("Canvas/Options/Close"));
    Vec2 at{};
    ASSERT_TRUE(WidgetScreenCenter(ui, Obj("Canvas/Options/Close"), &at).ok());
    // Close sits 400 below the panel's centre (1280, 640), which gives (1280, 240); Px turns that
    // into screen pixels.
    EXPECT_EQ(at, Px(1280, 240));
    world.GetInput().Push({PointerAction::Press, at});
    world.GetInput().Push({PointerAction::Release, at});
    // Press and release wait in the input queue and are both handled in this one frame, in the
    // order they were pushed, with the click following the release.
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"Close.press", "Close.release", "Close.click"}));
}

// Each target fails for a single reason: Plain has no Widget, Hidden has one but is inactive, and
// Stray has an active one outside the canvas. The messages give the full path, so a script's
// author can find the object.
TEST_F(ContentPanelTest, ClickTargetsThatAreNoActiveWidgetAreRefusedByName) {
    GameObject* plain = world.CreateObject("Plain", root);
    Widget* hidden = Add("Hidden", nullptr, {100, 100}, {10, 10});
    hidden->gameObject().SetActive(false);
    GameObject* stray = world.CreateObject("Stray");
    stray->AddComponent<Widget>();
    Vec2 at{};
    EXPECT_EQ(WidgetScreenCenter(ui, *plain, &at).message(), "Canvas/Plain is not a widget");
    EXPECT_EQ(WidgetScreenCenter(ui, hidden->gameObject(), &at).message(),
              "Canvas/Hidden is not active");
    EXPECT_EQ(WidgetScreenCenter(ui, *stray, &at).message(), "Stray is under no UI root");
}

TEST_F(ContentPanelTest, PopupListStartingOnAnItemItLacksSaysWhichOne) {
    Write("scenes/menu.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRoot"}],
        "children": [{"name": "Difficulty", "components": [{"type": "Widget"},
          {"type": "PopupList", "fields": {"items": ["Easy", "Normal"], "value": "Hard"}}]}]}]})");
    ContentLibrary content(dir.string(), world.Registry());
    // Drops earlier reports, so that the exact comparison below sees only what the load itself
    // raises.
    errors.clear();
    const Status s = Load(content);
    // A starting value missing from the items does not stop the scene from loading. It goes to the
    // error list, and the popup is left with nothing chosen, index -1.
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(Need<PopupList>("Canvas/Difficulty").Index(), -1);
    EXPECT_EQ(errors,
              std::vector<std::string>{
                  "ui: Canvas/Difficulty: PopupList value \"Hard\" is not one of its items"});
}

// Unlike a wrong popup value, an unknown field name makes the whole load fail. The path counts
// from zero through the JSON: first object, first component, then the field.
TEST_F(ContentPanelTest, MisspelledFieldIsOneErrorNamingTheFileAndPath) {
    Write("scenes/menu.json", R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Label", "fields": {"colour": [1, 1, 1]}}]}]})");
    ContentLibrary content(dir.string(), world.Registry());
    const Status s = Load(content);
    EXPECT_FALSE(s.ok());
    // Looks for the location only, so the wording around it may change without breaking this case.
    EXPECT_NE(s.message().find("scenes/menu.json: /objects/0/components/0/fields/colour"),
              std::string::npos)
        << s.message();
}

} // namespace
} // namespace mv::test
