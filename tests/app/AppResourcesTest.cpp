#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "app/res/AppResources.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"
#include "core/SMem.h"
#include "platform/SImage.h"

// The client's resources, linked into this test program from the same
// resource script as the program's: the main window's layout, the images and
// the program icon.

namespace
{
constexpr int64_t DEFAULT_CELL_COLOR = 4278190080;  // 0xFF000000
constexpr int CELL_NONE = 0;
constexpr int CELL_CTRL = 1;
constexpr int CELL_COLS = 2;
constexpr int CELL_ROWS = 3;
constexpr int64_t TYPE_BTN = 0x42544E;
constexpr int64_t TYPE_THU = 0x544855;
constexpr int64_t TYPE_TXT = 0x545854;

// The module's resource copied into a memory stream, positioned at its start.
bool ReadResource(int id, const char* type, SMem* out)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!info)
        return false;
    HGLOBAL handle = LoadResource(module, info);
    const void* bytes = handle ? LockResource(handle) : nullptr;
    const int size = static_cast<int>(SizeofResource(module, info));
    if (!bytes || size <= 0 || out->WriteRaw(bytes, size) != size)
        return false;
    out->Seek(0);
    return true;
}

// One expected member of a layout object, with its JSON type.
struct Key
{
    const char* name;
    uint8_t type;
    int64_t integer;
    const char* text;
};

Key Int(const char* name, int64_t value) { return {name, JSON_TYPE_INT, value, ""}; }
Key Text(const char* name, const char* value) { return {name, JSON_TYPE_STRING, 0, value}; }
Key Flag(const char* name, bool value) { return {name, JSON_TYPE_BOOL, value ? 1 : 0, ""}; }

// The object holds each key with its JSON type and value. The toolkit reads
// a value of another type as 0 or "", so a quoted number would pass unseen.
testing::AssertionResult HasKeys(const SJsonObj* object, const std::vector<Key>& keys)
{
    if (!object)
        return testing::AssertionFailure() << "no object";
    for (const Key& key : keys)
    {
        const SJsonItem* item = object->Get(key.name);
        if (!item)
            return testing::AssertionFailure() << "\"" << key.name << "\" missing";
        const SJsonValue* value = item->kind == JSON_KIND_VALUE ? static_cast<const SJsonValue*>(item) : nullptr;
        if (!value || value->type != key.type)
            return testing::AssertionFailure() << "\"" << key.name << "\" is not of the expected JSON type";
        const bool same = key.type == JSON_TYPE_STRING ? value->text == key.text
                          : key.type == JSON_TYPE_BOOL ? value->flag == (key.integer != 0)
                                                       : value->integer == key.integer;
        if (!same)
            return testing::AssertionFailure() << "\"" << key.name << "\" is " << value->ToString().GetText();
    }
    return testing::AssertionSuccess();
}

// The object holds exactly these keys: a misspelt key would be ignored by
// the toolkit and its value silently read as 0.
testing::AssertionResult HasExactlyKeys(const SJsonObj* object, const std::vector<Key>& keys)
{
    testing::AssertionResult result = HasKeys(object, keys);
    if (result && object->items.GetCount() != static_cast<int>(keys.size()))
        return testing::AssertionFailure() << object->items.GetCount() << " keys, expected " << keys.size();
    return result;
}

class MainLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SMem stream;
        ASSERT_TRUE(ReadResource(APP_LAYOUT, "BINARY", &stream));
        const SString text = stream.ReadString();
        ASSERT_EQ(text.GetLength(), stream.GetSize()) << "the layout holds a zero byte";
        ASSERT_TRUE(layout.Parse(text.GetText()));
        root = layout.ReadObject("root");
        ASSERT_NE(root, nullptr);
    }

    // Sub-cell entry i of a split cell, or null.
    static SJsonObj* Entry(const SJsonObj* cell, int i)
    {
        const SJsonArray* cells = cell ? cell->ReadArray("cells") : nullptr;
        if (!cells || i < 0 || i >= cells->items.GetCount() || cells->items[i]->kind != JSON_KIND_OBJECT)
            return nullptr;
        return static_cast<SJsonObj*>(cells->items[i]);
    }
    static SJsonObj* SubCell(const SJsonObj* cell, int i)
    {
        const SJsonObj* entry = Entry(cell, i);
        return entry ? entry->ReadObject("cell") : nullptr;
    }
    static std::vector<int64_t> Sizes(const SJsonObj* cell)
    {
        std::vector<int64_t> sizes;
        for (int i = 0; Entry(cell, i); i++)
            sizes.push_back(Entry(cell, i)->ReadInt("size"));
        return sizes;
    }
    // The one control of a control cell, or null.
    static SJsonObj* OnlyControl(const SJsonObj* cell)
    {
        const SJsonArray* ctrls = cell ? cell->ReadArray("ctrls") : nullptr;
        if (!ctrls || ctrls->items.GetCount() != 1 || ctrls->items[0]->kind != JSON_KIND_OBJECT)
            return nullptr;
        return static_cast<SJsonObj*>(ctrls->items[0]);
    }
    // Every control object of the tree, depth first.
    static void CollectControls(const SJsonObj* cell, std::vector<const SJsonObj*>* out)
    {
        if (const SJsonArray* ctrls = cell->ReadArray("ctrls"))
            for (int i = 0; i < ctrls->items.GetCount(); i++)
                if (ctrls->items[i]->kind == JSON_KIND_OBJECT)
                    out->push_back(static_cast<const SJsonObj*>(ctrls->items[i]));
        for (int i = 0; SubCell(cell, i); i++)
            CollectControls(SubCell(cell, i), out);
    }

    SJsonObj layout;
    SJsonObj* root = nullptr;
};

TEST_F(MainLayoutTest, WindowSizeLimitsStyleAndCaption)
{
    EXPECT_TRUE(HasKeys(&layout, {Int("version", 1), Int("width", 800), Int("height", 600), Int("minWidth", 800),
                                  Int("minHeight", 600), Int("maxWidth", 0), Int("maxHeight", 0), Int("style", 575),
                                  Text("caption", "Tavrik Kandrel")}));
    // The nine keys above and "root".
    EXPECT_EQ(layout.items.GetCount(), 10);
}

// Every cell: the window's default colour, no sizer, no minimum size, every
// sub-cell entry an object with the four entry keys.
TEST_F(MainLayoutTest, EveryCellHasDefaultColourNoSizerAndNoMinimum)
{
    int cells = 0;
    std::vector<const SJsonObj*> pending = {root};
    while (!pending.empty())
    {
        const SJsonObj* cell = pending.back();
        pending.pop_back();
        cells++;
        EXPECT_TRUE(HasKeys(cell, {Int("color", DEFAULT_CELL_COLOR)}));
        const int64_t type = cell->ReadInt("type");
        EXPECT_EQ(cell->ReadArray("ctrls") != nullptr, type == CELL_CTRL);
        EXPECT_EQ(cell->ReadArray("cells") != nullptr, type == CELL_COLS || type == CELL_ROWS);
        for (int i = 0; Entry(cell, i); i++)
        {
            const SJsonObj* entry = Entry(cell, i);
            EXPECT_TRUE(HasKeys(entry, {Flag("sizer", false), Int("minSize", 0)}));
            ASSERT_NE(entry->ReadObject("cell"), nullptr);
            pending.push_back(entry->ReadObject("cell"));
        }
    }
    // Root, toolbar and its nine columns, grid row, status row.
    EXPECT_EQ(cells, 13);
}

TEST_F(MainLayoutTest, RootRowsToolbarColumnsGridAndStatus)
{
    EXPECT_TRUE(HasKeys(root, {Int("type", CELL_ROWS)}));
    EXPECT_EQ(Sizes(root), (std::vector<int64_t>{60, -1, 20}));
    const SJsonObj* toolbar = SubCell(root, 0);
    EXPECT_TRUE(HasKeys(toolbar, {Int("type", CELL_COLS)}));
    EXPECT_EQ(Sizes(toolbar), (std::vector<int64_t>{60, 60, 60, 40, 60, 60, -1, 60, 60}));
    EXPECT_TRUE(HasKeys(SubCell(root, 1), {Int("type", CELL_CTRL)}));
    EXPECT_TRUE(HasKeys(SubCell(root, 2), {Int("type", CELL_CTRL)}));
}

// Each toolbar column: a button alone in its cell, or an empty cell.
TEST_F(MainLayoutTest, ToolbarButtons)
{
    struct Column
    {
        const char* name;  // null: an empty cell
        int64_t id;
        const char* tip;
    };
    const Column columns[] = {
        {"TOOL_PLAY", 38, "Launch app"},
        {"TOOL_DETAILS", 32, "App details"},
        {"TOOL_LOCATION", 36, "Location"},
        {nullptr, 0, nullptr},
        {"TOOL_INSTALL", 40, "Install app"},
        {"TOOL_UNINSTALL", 33, "Uninstall app"},
        {nullptr, 0, nullptr},
        {"TOOL_HIDE", 45, "Hide window"},
        {"TOOL_DOWNLOAD", 35, "Up to date"},
    };
    const SJsonObj* toolbar = SubCell(root, 0);
    ASSERT_NE(toolbar, nullptr);
    for (int i = 0; i < 9; i++)
    {
        SCOPED_TRACE(testing::Message() << "column " << i);
        const Column& column = columns[i];
        const SJsonObj* cell = SubCell(toolbar, i);
        ASSERT_NE(cell, nullptr);
        if (!column.name)
        {
            EXPECT_TRUE(HasExactlyKeys(cell, {Int("type", CELL_NONE), Int("color", DEFAULT_CELL_COLOR)}));
            continue;
        }
        EXPECT_TRUE(HasKeys(cell, {Int("type", CELL_CTRL)}));
        EXPECT_TRUE(HasExactlyKeys(OnlyControl(cell),
                                   {Int("type", TYPE_BTN), Int("id", column.id), Text("name", column.name),
                                    Int("style", 0), Int("option", 0), Text("tip", column.tip), Int("align", 17),
                                    Text("caption", ""), Int("imageMode", 8)}));
    }
}

TEST_F(MainLayoutTest, ThumbnailGridAndStatusText)
{
    EXPECT_TRUE(HasExactlyKeys(OnlyControl(SubCell(root, 1)),
                               {Int("type", TYPE_THU), Int("id", 46), Text("name", "APPS"), Int("option", 1),
                                Flag("hscroll", false), Flag("vscroll", true), Int("space", 4), Int("width", 225),
                                Int("height", 300), Int("labelHeight", 50)}));
    EXPECT_TRUE(HasExactlyKeys(OnlyControl(SubCell(root, 2)),
                               {Int("type", TYPE_TXT), Int("id", 82), Text("name", "STATUS"), Int("style", 6),
                                Int("option", 0), Int("align", 16), Text("caption", ""), Int("margin", 2)}));
}

// The program binds its controls by identifier, and the first control of an
// identifier wins; the layout editor renumbers identifiers below 32.
TEST_F(MainLayoutTest, BoundIdentifiersAreUniqueAndOutsideTheReservedRange)
{
    std::vector<const SJsonObj*> controls;
    CollectControls(root, &controls);
    std::set<int64_t> ids;
    for (const SJsonObj* control : controls)
    {
        const int64_t id = control->ReadInt("id");
        EXPECT_GE(id, 32) << control->ReadString("name");
        EXPECT_TRUE(ids.insert(id).second) << "identifier " << id << " twice";
    }
    const struct
    {
        int64_t id;
        int64_t type;
    } bound[] = {{38, TYPE_BTN}, {32, TYPE_BTN}, {40, TYPE_BTN}, {33, TYPE_BTN},
                 {36, TYPE_BTN}, {45, TYPE_BTN}, {35, TYPE_BTN}, {46, TYPE_THU}};
    for (const auto& expected : bound)
    {
        const auto found = std::find_if(controls.begin(), controls.end(), [&](const SJsonObj* control)
                                        { return control->ReadInt("id") == expected.id; });
        ASSERT_NE(found, controls.end()) << "identifier " << expected.id;
        EXPECT_EQ((*found)->ReadInt("type"), expected.type) << "identifier " << expected.id;
    }
}

// Every image decodes with the framework's loader to a picture with real
// transparency: clear corners (nothing square on the toolbar, the thumbnails
// or the notification area) around an opaque pictogram.
TEST(AppImages, DecodeWithAlphaAndClearCorners)
{
    const struct
    {
        int id;
        int width;
        int height;
    } images[] = {
        {APP_PNG_WINDOW, 32, 32},   {APP_PNG_PLAY, 32, 32},     {APP_PNG_INSTALL, 32, 32},
        {APP_PNG_UNINSTALL, 32, 32}, {APP_PNG_DETAILS, 32, 32}, {APP_PNG_HIDE, 32, 32},
        {APP_PNG_DOWNLOAD, 32, 32}, {APP_PNG_BADGE, 32, 32},    {APP_PNG_LOCATION, 32, 32},
    };
    for (const auto& expected : images)
    {
        SCOPED_TRACE(testing::Message() << "PNG " << expected.id);
        SMem stream;
        ASSERT_TRUE(ReadResource(expected.id, "PNG", &stream));
        SImage image;
        ASSERT_TRUE(image.Load(&stream));
        EXPECT_EQ(image.GetWidth(), expected.width);
        EXPECT_EQ(image.GetHeight(), expected.height);
        EXPECT_EQ(image.GetBits(), 32);
        const uint8_t* pixels = image.GetPixels();
        const int w = image.GetWidth();
        const int h = image.GetHeight();
        for (const int corner : {0, w - 1, (h - 1) * w, h * w - 1})
            EXPECT_EQ(pixels[corner * 4 + 3], 0) << "corner pixel " << corner;
        int opaque = 0;
        for (int i = 0; i < w * h; i++)
            opaque += pixels[i * 4 + 3] == 255;
        EXPECT_GE(opaque, w * h / 16);
    }
}

// The program's image set: 150-155 and 157-159; no 156.
TEST(AppImages, PngResourcesAreTheProgramsSet)
{
    std::set<int> ids;
    EnumResourceNamesA(
        GetModuleHandleA(nullptr), "PNG",
        [](HMODULE, LPCSTR, LPSTR name, LONG_PTR found) -> BOOL
        {
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::set<int>*>(found)->insert(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    EXPECT_EQ(ids, (std::set<int>{150, 151, 152, 153, 154, 155, 157, 158, 159}));
    EXPECT_EQ(FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(156), "PNG"), nullptr);
}

// The program icon loads at the default icon size and draws with its
// transparent corner and its coloured face.
TEST(AppIcon, LoadsAtDefaultSizeAndDrawsWithTransparency)
{
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(APP_ICON));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    ASSERT_NE(info.hbmColor, nullptr);
    GetObjectA(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(colour.bmHeight, GetSystemMetrics(SM_CYICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // Drawn over white at 32 x 32: the corner stays white, the face is blue.
    const int side = 32;
    BITMAPINFO bitmapInfo = {};
    bitmapInfo.bmiHeader.biSize = sizeof(bitmapInfo.bmiHeader);
    bitmapInfo.bmiHeader.biWidth = side;
    bitmapInfo.bmiHeader.biHeight = -side;
    bitmapInfo.bmiHeader.biPlanes = 1;
    bitmapInfo.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateDIBSection(dc, &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(target, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    std::fill_n(static_cast<uint32_t*>(bits), side * side, 0x00FFFFFFu);
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, side, side, 0, nullptr, DI_NORMAL));
    GdiFlush();
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0xFFFFFFu);
    const uint32_t face = pixels[3 * side + 16];
    const int blue = face & 0xFF;
    const int red = (face >> 16) & 0xFF;
    EXPECT_GT(blue, 150);
    EXPECT_LT(red, 100);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}
}  // namespace
