/*
 * Builds a demo page from one layout file, fills its lists, property sheet and menu from the game
 * tables, and logs what each widget reports. Run loads the tables, starts the App, calls Show and
 * then steps and renders the engine until the App ends. Show finds the widgets by path and hands
 * them to the Fill and Wire helpers, whose callbacks hold Refs and test them before use, because a
 * widget may be gone when a callback fires. The sheet's list row and the list button share one
 * dialog, and UIKitScene::listAnswer records whom its next choice is for.
 */
#include "ui/commonui/CommonUIKit.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <vector>

#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/App.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"
#include "ui/PanelKit.h"
#include "ui/commonui/ContextMenu.h"
#include "ui/commonui/UIDialogs.h"
#include "ui/commonui/UIList.h"

using namespace CommonUI;

namespace {

constexpr const char* kLayout = "ui/dev/CommonUIKit.xml";
constexpr const char* kRoot = "CommonUIKit";
// A headless script that never presses Esc still ends.
constexpr int kScriptFrameLimit = 3600;
// Only actors with this country number are listed as heroes.
constexpr int kCountryOurs = 2;

// The position in each list is the tab number that AddItems stores on a row: treasures are added
// with class 2, which is 宝物 here. Reordering the names means changing the numbers in FillItems
// too.
const std::vector<std::string> kClassNames = {"兵器", "防具", "宝物", "道具", "药品", "材料"};
const std::vector<std::string> kTypeNames = {"可买", "不可买"};

void Say(const std::string& line) {
    engine::Log::Info("[uikit] " + line);
}

// Some table rows spell the field Name and others name; the choice is made at compile time, so one
// AddItems serves all the tables.
template <class Row>
const auto& RowName(const Row& row) {
    if constexpr (requires { row.Name; })
        return row.Name;
    else
        return row.name;
}

// Accepts a null object or one without a Button and then does nothing, so callers can pass the
// result of a failed lookup straight in.
void OnClick(engine::GameObject* go, std::function<void()> handler) {
    if (auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr)
        button->onClick.AddListener(std::move(handler));
}

// What the tool itself keeps: the list dialog's current use, and Esc to leave.
class UIKitScene : public engine::Behaviour {
  public:
    // Receives the next name confirmed in the list dialog. Empty means the dialog was opened by
    // its own button and the choice is only logged.
    std::function<void(const std::string&)> listAnswer;

  protected:
    void Update() override {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
            engine::Application::Quit();
    }
};

// Scripts click kit objects by their path under the root (rows are named by their text).
std::optional<engine::Vector2> KitPoint(std::string_view path) {
    engine::GameObject* root = engine::GameObject::Find(kRoot);
    // With no slash, find gives npos and substr returns the whole path, so "CommonUIKit" alone
    // names the root itself. A path under another root gives nullopt.
    if (!root || path.substr(0, path.find('/')) != kRoot)
        return std::nullopt;
    engine::GameObject* target = root;
    // What follows the first slash is looked up from the root: "CommonUIKit/Buttons/菜单" becomes
    // "Buttons/菜单".
    if (const std::size_t slash = path.find('/'); slash != std::string_view::npos) {
        engine::Transform* child = root->transform()->Find(path.substr(slash + 1));
        target = child ? child->gameObject() : nullptr;
    }
    // A hidden object counts as not found, so a script cannot click a row of a closed dialog or
    // menu.
    auto* rect =
        target && target->activeInHierarchy() ? target->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect)
        return std::nullopt;
    const engine::ui::Rect r = rect->worldRect();
    const engine::Vector2 centre = engine::ui::CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    // The vertical axis is flipped against the screen height: on a screen 720 high, a centre at y
    // 100 is returned as y 620.
    return engine::Vector2{centre.x, static_cast<float>(engine::Screen::height()) - centre.y};
}

// The view gives its tabs no click handling: the tool's tabs set the pair and say which they chose.
void WireTabs(UIListView* view, bool say) {
    // The handlers live in the tabs' buttons and may run after the view is destroyed, so they hold
    // a Ref and not the raw pointer. Each captures its index by value, as i changes with the loop.
    engine::Ref<UIListView> ref(view);
    for (std::size_t i = 0; i < view->ClassTabs.size(); ++i)
        OnClick(view->ClassTabs[i].get(), [ref, i, say] {
            if (!ref)
                return;
            ref->SetNowTabClass(static_cast<int>(i));
            if (say)
                Say("分类: " + kClassNames[i]);
        });
    for (std::size_t i = 0; i < view->TypeTabs.size(); ++i)
        OnClick(view->TypeTabs[i].get(), [ref, i, say] {
            if (!ref)
                return;
            ref->SetNowTabType(static_cast<int>(i));
            if (say)
                Say("类别: " + kTypeNames[i]);
        });
}

// Adds one table's rows under a class tab. The type tab comes from canBuy: 0 (可买) when it is set,
// 1 (不可买) otherwise. If the view cannot make a row the fill stops there and keeps those already
// added.
template <class Table>
void AddItems(UIListView* view, const Table& table, int tabClass) {
    for (const auto& row : table.Items) {
        UIListViewItem* item = view->Add(RowName(*row), tabClass, row->canBuy ? 0 : 1);
        if (!item)
            return;
        item->IntData = row->ID;
        // The object takes the row's text as its name, because KitPoint finds rows by object path.
        item->gameObject()->setName(RowName(*row));
    }
}

// The tabs are created before WireTabs runs, since that walks the tab objects the two updates
// leave in the view. With say false the tabs still switch but log nothing.
void FillItems(UIListView* view, bool say) {
    view->UpdateClassTabs(kClassNames);
    view->UpdateTypeTabs(kTypeNames);
    WireTabs(view, say);
    AddItems(view, GameGloble::weapons, 0);
    AddItems(view, GameGloble::equipments, 1);
    AddItems(view, GameGloble::treasures, 2);
    AddItems(view, GameGloble::props, 3);
    AddItems(view, GameGloble::medicines, 4);
    AddItems(view, GameGloble::materials, 5);
}

void FillHeroes(UIList* list) {
    for (const auto& row : GameGloble::actors.Items) {
        if (row->country != kCountryOurs)
            continue;
        UIListItem* item = list->Add(row->name);
        if (!item)
            return;
        // Keeps the table ID on the row, so it can be traced back to its actor without relying on
        // the name.
        item->IntTag = row->ID;
        item->gameObject()->setName(row->name);
    }
}

// Formats values for the log: {120, 80} becomes "(120, 80)". The separator is left out while the
// result is still empty.
std::string Numbers(std::initializer_list<float> values) {
    std::string out;
    for (float v : values)
        out += (out.empty() ? "" : ", ") + fmt::format("{}", v);
    return "(" + out + ")";
}

// Property rows get their label as object name for script paths; a row that could not be added is
// passed over.
void NameRow(PW_ItemBase* row) {
    if (row)
        row->gameObject()->setName(row->Name());
}

// Puts the text and vector rows on the node page and the two selection rows on the ground page,
// then opens the node page. If the layout lacks either page, the sheet keeps its title and gets no
// rows.
void FillSheet(PropertiesWindow* sheet, UIKitScene* scene, UIDlgList* dlgList) {
    sheet->SetTitle("属性");
    auto* node = sheet->GetComponent<UIKitNodePage>();
    auto* ground = sheet->GetComponent<UIKitGroundPage>();
    if (!node || !ground) {
        engine::Log::Warning(std::string(kLayout) + ": the sheet lacks a page");
        return;
    }
    NameRow(node->AddInput("名称", "营寨", [](const std::string& v) { Say("名称: " + v); }));
    NameRow(node->AddInputVec2("位置", {120, 80}, [](engine::Vector2 v) {
        Say("位置: " + Numbers({v.x, v.y}));
    }));
    NameRow(node->AddInputVec3("缩放", {1, 1, 1}, [](engine::Vector3 v) {
        Say("缩放: " + Numbers({v.x, v.y, v.z}));
    }));
    engine::Ref<UIKitScene> sceneRef(scene);
    engine::Ref<UIDlgList> listRef(dlgList);
    NameRow(ground->AddSelectList(
        "守将", "沈岚",
        [sceneRef, listRef](const std::string& value, std::function<void(const std::string&)> answer) {
            if (!sceneRef || !listRef)
                return;
            Say("守将: 选择 (现为 " + value + ")");
            // The dialog answers later, after this callback has returned, so the row's answer
            // function is copied into the scene and waits there for OnYesEvent. Asking again
            // before a choice replaces the waiting answer.
            sceneRef->listAnswer = [answer](const std::string& chosen) {
                answer(chosen);
                Say("守将: " + chosen);
            };
            // Goes last, so the answer is already in place when the dialog opens.
            listRef->Show(false);
        }));
    const std::vector<std::string> grounds = {"平原", "山地", "森林", "河流"};
    // The lambda keeps its own copy of the names, since the local vector is gone once FillSheet
    // returns. Index 2 logs 森林.
    NameRow(ground->AddSelectDropdown(
        "地形", "山地", grounds, [grounds](int i) { Say("地形: " + grounds[static_cast<std::size_t>(i)]); }));
    node->Show();
}

// Fills the menu with two entries that switch the sheet's page, a line, an entry with three
// children and one whose child list is empty. It runs once, before the menu is first shown,
// because ContextMenu builds its rows on the first Show and then reuses them.
void FillMenu(ContextMenu* menu, PropertiesWindow* sheet) {
    engine::Ref<PropertiesWindow> sheetRef(sheet);
    // Picks the page component by flag and shows it; does nothing if the sheet is gone or lacks
    // that page.
    auto page = [sheetRef](bool nodePage) {
        CommonUI::PropertiesWindowEx* ex = nullptr;
        if (sheetRef && nodePage)
            ex = sheetRef->GetComponent<UIKitNodePage>();
        else if (sheetRef)
            ex = sheetRef->GetComponent<UIKitGroundPage>();
        if (ex)
            ex->Show();
    };
    // The node is held by a unique_ptr in the menu, so this pointer stays valid while more entries
    // are added, and the handler can be set afterwards. It ends with ContextMenu::Clear.
    ContextMenu::MenuNode* nodePage = menu->AddItem("节点属性", "", nullptr);
    nodePage->OnItemClick = [page](ContextMenu::MenuNode* n) {
        Say("菜单: " + n->Text);
        page(true);
    };
    ContextMenu::MenuNode* groundPage = menu->AddItem("地形属性", "", nullptr);
    groundPage->OnItemClick = [page](ContextMenu::MenuNode* n) {
        Say("菜单: " + n->Text);
        page(false);
    };
    menu->AddLine();
    // The children are stored by value, and sub-menu rows point straight into this vector. It is
    // therefore filled completely before the menu gets it; growing it while rows exist would leave
    // them with dangling pointers.
    auto kinds = std::make_shared<std::vector<ContextMenu::MenuNode>>();
    for (const char* kind : {"营寨", "渡口", "关隘"}) {
        ContextMenu::MenuNode sub;
        sub.Text = kind;
        sub.OnItemClick = [](ContextMenu::MenuNode* n) { Say("菜单: 新建 " + n->Text); };
        kinds->push_back(std::move(sub));
    }
    menu->AddItem("新建", "", kinds);
    // An empty list is not the same as null: the row shows its arrow because SubNodes is set, but
    // hovering it opens no panel because there are no rows to build.
    menu->AddItem("收藏", "", std::make_shared<std::vector<ContextMenu::MenuNode>>());
}

void WireCanvas(engine::GameObject* root, PropertiesWindow* sheet) {
    engine::Transform* nodes = root->transform()->Find("Canvas/Nodes");
    if (!nodes)
        return;
    engine::Ref<PropertiesWindow> sheetRef(sheet);
    // Each child of Canvas/Nodes with a Button becomes a clickable node. The name is copied here,
    // so the log line does not depend on the object still being there.
    for (engine::Transform* child : nodes->children()) {
        const std::string name = child->gameObject()->name();
        OnClick(child->gameObject(), [sheetRef, name] {
            Say("节点: " + name);
            if (auto* page = sheetRef ? sheetRef->GetComponent<UIKitNodePage>() : nullptr)
                page->Show();
        });
    }
}

}  // namespace

void CommonUIKit::RegisterLayoutTypes() {
    // Both Show and other callers may ask for the types; the flag makes every call after the first
    // return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    using engine::ui::LayoutTypes;
    LayoutTypes::Add<UIListItem>("UIListItem");
    LayoutTypes::Add<UIList>("UIList");
    LayoutTypes::Add<UIListViewItem>("UIListViewItem");
    LayoutTypes::Add<UIListView>("UIListView");
    LayoutTypes::Add<UIDlgInput>("UIDlgInput");
    LayoutTypes::Add<UIDlgList>("UIDlgList");
    LayoutTypes::Add<UIDlgListView>("UIDlgListView");
    LayoutTypes::Add<UIEditorCanvas>("UIEditorCanvas");
    LayoutTypes::Add<PW_ItemInput>("PW_ItemInput");
    LayoutTypes::Add<PW_ItemInputVec2>("PW_ItemInputVec2");
    LayoutTypes::Add<PW_ItemInputVec3>("PW_ItemInputVec3");
    LayoutTypes::Add<PW_ItemSelectList>("PW_ItemSelectList");
    LayoutTypes::Add<PW_ItemSelectDropdown>("PW_ItemSelectDropdown");
    LayoutTypes::Add<PropertiesWindow>("PropertiesWindow");
    LayoutTypes::Add<ContextMenu>("ContextMenu")
        .Value("MenuItemHeight", &ContextMenu::MenuItemHeight)
        .Value("MenuLineHeight", &ContextMenu::MenuLineHeight);
    LayoutTypes::Add<ContextMenuItem>("ContextMenuItem");
    LayoutTypes::Add<UIKitNodePage>("UIKitNodePage");
    LayoutTypes::Add<UIKitGroundPage>("UIKitGroundPage");
}

engine::GameObject* CommonUIKit::Show() {
    // The layout names these types, so they must be known before LayoutFile::Build reads it.
    RegisterLayoutTypes();
    engine::GameObject* canvas = engine::GameObject::Create("UIKit");
    canvas->AddComponent<engine::ui::EventSystem>();
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    engine::GameObject* root = engine::ui::LayoutFile::Build(engine::Paths::ContentRoot() + "/" + kLayout,
                                                             canvas->transform(), kLayout);
    if (!root)
        return nullptr;
    auto* scene = root->AddComponent<UIKitScene>();
    auto* heroes = PanelKit::Get<UIList>(root, "HeroPanel/Heroes");
    auto* items = PanelKit::Get<UIListView>(root, "ItemPanel/Items");
    auto* dlgInput = PanelKit::Get<UIDlgInput>(root, "DlgInput");
    auto* dlgList = PanelKit::Get<UIDlgList>(root, "DlgList");
    auto* dlgListView = PanelKit::Get<UIDlgListView>(root, "DlgListView");
    auto* sheet = PanelKit::Get<PropertiesWindow>(root, "Properties");
    auto* menu = PanelKit::Get<ContextMenu>(root, "Menu");
    // If any of the seven widgets is missing, the page is returned as built, without data,
    // handlers or script paths. The result is not null, so Run carries on; null is kept for a
    // layout that did not build.
    if (!heroes || !items || !dlgInput || !dlgList || !dlgListView || !sheet || !menu)
        return root;

    FillHeroes(heroes);
    heroes->ItemClickEvent = [](UIListItem* item) { Say("英雄: " + item->Text()); };
    FillItems(items, true);
    if (UIList* list = dlgList->List())
        FillHeroes(list);
    if (UIListView* view = dlgListView->ListView())
        FillItems(view, false);
    engine::Ref<UIKitScene> sceneRef(scene);
    dlgList->OnYesEvent = [sceneRef](UIListItem* item) {
        if (!sceneRef || !item)
            return;
        // The answer is taken out and the member cleared before the call, so it serves one choice
        // only, and a new request made from inside the answer is not wiped afterwards. The
        // explicit null is needed because a moved-from std::function has no specified content.
        auto answer = std::move(sceneRef->listAnswer);
        sceneRef->listAnswer = nullptr;
        if (answer)
            answer(item->Text());
        else
            Say("列表: " + item->Text());
    };
    dlgListView->OnYesEvent = [](UIListViewItem* item) {
        if (item)
            Say("分类列表: " + item->Text());
    };
    // Needs the scene and the list dialog as well, because its 守将 row opens that dialog and leaves
    // its answer in the scene.
    FillSheet(sheet, scene, dlgList);
    sheet->Show();
    FillMenu(menu, sheet);
    WireCanvas(root, sheet);

    engine::Ref<UIDlgInput> inputRef(dlgInput);
    engine::Ref<UIDlgList> listRef(dlgList);
    engine::Ref<UIDlgListView> viewRef(dlgListView);
    engine::Ref<ContextMenu> menuRef(menu);
    engine::Transform* buttons = root->transform()->Find("Buttons");
    // Gives null when the Buttons group or the named child is absent, which OnClick accepts.
    auto button = [buttons](const char* name) -> engine::GameObject* {
        engine::Transform* t = buttons ? buttons->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    };
    OnClick(button("输入"), [inputRef] {
        if (inputRef)
            inputRef->Show("沈岚", [](const std::string& text) { Say("输入: " + text); });
    });
    // Drops an answer left by a 守将 request that was closed without a choice; otherwise the name
    // picked now would go into the property sheet.
    OnClick(button("列表"), [listRef, sceneRef] {
        if (sceneRef)
            sceneRef->listAnswer = nullptr;
        if (listRef)
            listRef->Show(false);
    });
    OnClick(button("分类列表"), [viewRef] {
        if (viewRef)
            viewRef->Show(false);
    });
    OnClick(button("菜单"), [menuRef] {
        if (!menuRef)
            return;
        // Show creates the rows on its first call, so they can be renamed only after it. Rows
        // without a ContextMenuItem, such as separator lines, keep their names.
        menuRef->Show({-200, 40});
        // Scripts click the main rows by their text.
        for (auto& row : menuRef->MainMenuItems)
            if (auto* item = row ? row->GetComponent<ContextMenuItem>() : nullptr)
                row->setName(item->Node()->Text);
    });
    // The layout is worked out at once, so the rectangles are settled before the resolver below
    // starts reading them for script clicks.
    engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(root));
    engine::ScriptedInput::SetUiResolver(KitPoint);
    Say("就绪");
    return root;
}

int CommonUIKit::Run(const Options& options) {
    int frames = options.frames;
    // Only a negative frame count is replaced. Headless or with a screenshot, no input script
    // gives 1 frame and a script gives at most 3600; a plain window keeps -1 and runs until it is
    // closed. An explicit count such as 10 stays as it is.
    if (frames < 0 && (options.headless || !options.screenshot.empty()))
        frames = options.input.empty() ? 1 : kScriptFrameLimit;
    // The tables come first, since Show copies its rows out of them.
    GameGloble::LoadTable();
    engine::App app({options.headless, frames, options.screenshot});
    app.SetInputScript(options.input);
    app.SetSoftwareRenderer(options.software);
    if (!app.Start())
        return 1;
    // Objects may already exist when the layout fails, the canvas among them, so the engine is
    // reset on this path too.
    if (!Show()) {
        engine::Engine::Reset();
        return 1;
    }
    app.SetStep([](double realDelta) { engine::Engine::Step(realDelta); });
    app.SetRender([](engine::Backend& b) { engine::Graphics::Render(b); });
    const int code = app.Run();
    // KitPoint searches the engine's objects, so it is taken out before the reset removes them.
    engine::ScriptedInput::SetUiResolver(nullptr);
    engine::Engine::Reset();
    return code;
}
