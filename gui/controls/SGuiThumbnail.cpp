/*
 * Shows a scrolling grid of image tiles and section headers; the items, layout, selection and
 * hover all live in the SThumbnailGrid m_grid. For every query the control builds a THUMBNAIL_VIEW
 * from its inner rectangle, scroll position, options and m_hScroll. The grid's operations fill a
 * list of THUMBNAIL_CHANGE entries, which SendChanges turns into notifications in order. Images
 * reach the screen as surfaces of the window's renderer: copied images get theirs at once,
 * borrowed ones on first drawing, and the grid gives surfaces back through a callback. Changes to
 * the items end in UpdateLayout, which hands the content size to the base's scrolling.
 */
#include "gui/controls/SGuiThumbnail.h"

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/controls/SGuiTip.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"

namespace
{
constexpr uint32_t HOVER_FILL = 0x975E36;
constexpr uint32_t DEFAULT_LABEL_FILL = 0x282828;
constexpr uint32_t SELECTED_TEXT = 0xE0E0E0;
constexpr float SELECTED_OUTLINE_WIDTH = 2.0f;
}  // namespace

SGuiThumbnail::SGuiThumbnail() : m_tileBackground(0x282828)
{
    m_typeCode = CTRL_TYPE_THU;
    // Surfaces belong to the window's renderer. DeleteSurface only looks the
    // pointer up in the renderer's list, so a surface the renderer already
    // freed is never touched.
    m_grid.SetSurfaceRelease([this](SSurface* surface) {
        // When no window can be reached, the callback deletes nothing.
        if (SGui* window = GetWindow())
            window->m_gpu.DeleteSurface(surface);
    });
}

SGuiThumbnail::~SGuiThumbnail()
{
    // While the cell, and so the renderer, can still be reached.
    m_grid.RemoveItem(ID_ALL, nullptr);
}

SString SGuiThumbnail::GetTypeName()
{
    return SString("Thumbnail");
}

bool SGuiThumbnail::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    // With the options cleared there are no labels, so the vertical step becomes 4 + 100 = 104.
    m_option = 0;
    m_grid.SetSpace(4);
    m_grid.SetTileSize(100, 100);
    m_grid.SetLabelHeight(20);
    m_grid.SetHeaderHeight(20);
    UpdateScrollSteps();
    return true;
}

void SGuiThumbnail::FreeResources()
{
    RemoveItem(ID_ALL);
}

void SGuiThumbnail::UpdateScrollSteps()
{
    // The horizontal step is only kept from going negative; nothing here sets it.
    m_scrollStepX = std::max(0, m_scrollStepX);
    // With THUMBNAIL_OPTION_LABEL and the default sizes, the step is 4 + 100 + 20 = 124.
    int step = m_grid.GetSpace() + m_grid.GetTileHeight();
    if (m_option & THUMBNAIL_OPTION_LABEL)
        step += m_grid.GetLabelHeight();
    m_scrollStepY = std::max(0, step);
}

THUMBNAIL_VIEW SGuiThumbnail::GetView() const
{
    THUMBNAIL_VIEW view = {};
    view.inner = GetInnerRect();
    view.scrollX = m_scrollX;
    view.scrollY = m_scrollY;
    view.options = m_option;
    view.singleRow = m_hScroll;
    return view;
}

// --- Items -------------------------------------------------------------------

ID SGuiThumbnail::AddItem(SImage* image, const char* caption, ID before, THUMBNAIL_IMAGE imageMode)
{
    _SItem* item = m_grid.AddItem(caption, before);
    const ID id = item->id;
    if (image && !image->IsEmpty())
    {
        // imageRect is relative to the tile; Draw adds the tile's position to it.
        item->imageRect = m_grid.FitImage({image->GetWidth(), image->GetHeight()});
        // A borrowed image is stored as the caller's own pointer, and its surface is made later.
        if (imageMode == THUMBNAIL_IMAGE_BORROW)
            item->image = image;
        else
            item->surface = MakeSurface(image, item->imageRect, true);
    }
    // The layout runs before IsInView so the new tile's position is known.
    UpdateLayout();
    // A borrowed picture in view is shown at once, as a copied one is;
    // tiles further down get theirs when they are first drawn.
    if (item->image && m_grid.IsInView(GetView(), id))
        item->surface = MakeSurface(item->image, item->imageRect, false);
    return id;
}

SSurface* SGuiThumbnail::MakeSurface(SImage* image, const REC2& fit, bool copy)
{
    SGui* window = GetWindow();
    // Without a device, a copied image gets no surface from this call.
    if (!window || !window->m_gpu.GetDeviceContext())
        return nullptr;
    SGpu& gpu = window->m_gpu;
    // Only an exact fit is used unscaled; any other fitted size goes through Resize.
    if (fit.w == image->GetWidth() && fit.h == image->GetHeight())
        return copy ? gpu.CreateSurfaceCopy(image) : gpu.CreateSurface(image);
    SImage* scaled = new SImage;
    // The scaled copy goes to CreateSurfaceOwning; if Resize fails, the copy is deleted here and
    // no surface is made.
    if (!image->Resize(fit.w, fit.h, scaled))
    {
        delete scaled;
        return nullptr;
    }
    return gpu.CreateSurfaceOwning(scaled);
}

ID SGuiThumbnail::AddSection(const char* caption, ID before)
{
    const ID id = m_grid.AddSection(caption, before)->id;
    UpdateLayout();
    return id;
}

bool SGuiThumbnail::RemoveItem(ID id)
{
    SArray<THUMBNAIL_CHANGE> changes;
    // When the grid names nothing, there is no layout and no notification.
    if (!m_grid.RemoveItem(id, &changes))
        return false;
    // The layout comes before the notifications, so handlers see the new content size.
    UpdateLayout();
    SendChanges(changes);
    return true;
}

// --- Selection ------------------------------------------------------------------

void SGuiThumbnail::SendChanges(const SArray<THUMBNAIL_CHANGE>& changes)
{
    for (const THUMBNAIL_CHANGE& change : changes)
    {
        switch (change.kind)
        {
        case THUMBNAIL_CHANGE_CURRENT:
        {
            // The third field tells the two notifications apart: 0 for the current item, 1 for a
            // selection change.
            THUMBNAIL_NOTIFY data = {change.item, change.state, 0};
            Notify(CTRL_NOTIFY_THUMBNAIL_CURRENT, change.a, 0, &data);
            break;
        }
        case THUMBNAIL_CHANGE_SELECT:
        {
            THUMBNAIL_NOTIFY data = {change.item, change.state, 1};
            Notify(CTRL_NOTIFY_LIST_SELECT, change.a, 0, &data);
            break;
        }
        case THUMBNAIL_CHANGE_CLICK:
            Notify(CTRL_NOTIFY_THUMBNAIL_CLICK, change.a, change.b, nullptr);
            break;
        case THUMBNAIL_CHANGE_ACTIVATE:
            // Activation carries no item; the owner reads the current one.
            Notify(CTRL_NOTIFY_THUMBNAIL_ACTIVATE, 0, 0, nullptr);
            break;
        default:
            break;
        }
    }
}

void SGuiThumbnail::SetCurrent(ID id, int64_t a, bool notify)
{
    SArray<THUMBNAIL_CHANGE> changes;
    // The grid decides from notify which changes to report; SendChanges only relays them.
    m_grid.SetCurrent(id, a, notify, &changes);
    SendChanges(changes);
}

bool SGuiThumbnail::SelectItem(ID id)
{
    SArray<THUMBNAIL_CHANGE> changes;
    const bool done = m_grid.SelectItem(id, &changes);
    SendChanges(changes);
    return done;
}

bool SGuiThumbnail::UnselectItem(ID id, int64_t a)
{
    SArray<THUMBNAIL_CHANGE> changes;
    const bool done = m_grid.UnselectItem(id, a, &changes);
    SendChanges(changes);
    return done;
}

bool SGuiThumbnail::ToggleItem(ID id)
{
    SArray<THUMBNAIL_CHANGE> changes;
    const bool done = m_grid.ToggleItem(id, &changes);
    SendChanges(changes);
    return done;
}

// --- Layout -----------------------------------------------------------------------

int SGuiThumbnail::GetColumns() const
{
    return m_grid.GetColumns(GetView());
}

void SGuiThumbnail::UpdateLayout()
{
    const VEC2 size = m_grid.GetContentSize(GetView());
    SetContentSize(size.x, size.y);
}

ID SGuiThumbnail::FindItemAt(int x, int y) const
{
    return m_grid.FindItemAt(GetView(), x, y);
}

// --- Drawing --------------------------------------------------------------------------

void SGuiThumbnail::Draw(SGpu* gpu, REC2* inner)
{
    if (!gpu || !inner)
        return;
    gpu->FillRectangle(inner, m_backColor);
    THUMBNAIL_VIEW view = GetView();
    // The rectangle given by the caller replaces the view's inner rectangle for this frame.
    view.inner = *inner;
    SArray<THUMBNAIL_PLACE> places;
    m_grid.BeginFrame(view, &places);
    for (THUMBNAIL_PLACE& place : places)
    {
        // Places hold identifiers, so each item is looked up again.
        _SItem* item = m_grid.FindItem(place.item);
        if (!item)
            continue;
        if (place.header)
        {
            gpu->FillRectangle(&place.rect, m_darkColor);
            gpu->DrawString(item->caption.GetText(), &place.caption, m_textColor, ALIGN_MIDDLE | ALIGN_WRAP);
            continue;
        }
        gpu->FillRectangle(&place.rect, place.hovered ? HOVER_FILL : m_tileBackground);
        // Borrowed images get their surface on first drawing; a failed attempt is repeated on
        // later frames, because the surface stays null while the image is still set.
        if (!item->surface && item->image)
            item->surface = MakeSurface(item->image, item->imageRect, false);
        if (item->surface)
        {
            REC2 image = item->imageRect;
            image.x += place.rect.x;
            image.y += place.rect.y;
            gpu->DrawSurface(item->surface, &image, IMAGE_MODE_STRETCH, nullptr, nullptr);
        }
        THUMBNAIL_DRAW draw = {gpu, item, &place.rect};
        // Sent after the image and before the outline and label, so the owner's drawing lies
        // between them.
        Notify(CTRL_NOTIFY_THUMBNAIL_DRAW, 0, 0, &draw);
        // The owner may have removed the item while drawing over it.
        item = m_grid.FindItem(place.item);
        if (!item)
            continue;
        if (place.selected)
        {
            REC2 outline = place.rect;
            // The outline is drawn one pixel in from the tile's edge.
            outline.Inflate(-1);
            gpu->DrawRect(&outline, m_accentColor, SELECTED_OUTLINE_WIDTH);
        }
        if (place.caption.h > 0)
        {
            // A selected label takes the accent colour whatever its own colour is.
            uint32_t fill = item->labelColour == THUMBNAIL_LABEL_DEFAULT ? DEFAULT_LABEL_FILL : item->labelColour;
            if (place.selected)
                fill = m_accentColor;
            gpu->FillRectangle(&place.caption, fill);
            gpu->DrawString(item->caption.GetText(), &place.caption, place.selected ? SELECTED_TEXT : m_textColor,
                            ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP);
        }
    }
}

// --- Input ---------------------------------------------------------------------------------

void SGuiThumbnail::Repaint()
{
    SGui* window = GetWindow();
    if (m_visible && window)
        window->Invalidate();
}

void SGuiThumbnail::UpdateHover(const VEC2* point)
{
    const THUMBNAIL_HOVER hover = m_grid.UpdateHover(GetView(), point);
    if (hover.changed)
        Repaint();
    if (hover.hideTip)
        SHideTooltip();
    // Values up to 30 name no item and show no tip.
    const _SItem* item = hover.tipItem > 30 ? m_grid.FindItem(hover.tipItem) : nullptr;
    SGui* window = GetWindow();
    if (item && window)
    {
        // Below the tile's hit rectangle, in the window's layout coordinates.
        VEC2 point = {hover.tipPoint.x + m_cell->m_rect.x, hover.tipPoint.y + m_cell->m_rect.y};
        // The tooltip is positioned in screen coordinates.
        window->MapToScreen(&point);
        SShowTooltip(window, point.x, point.y, item->tooltip);
    }
}

void SGuiThumbnail::Scroll(int steps)
{
    // Example: one step with a step of 104 adds 104. Both positions are then clamped to 0 ..
    // content minus view, which gives 0 when the content is smaller than the view.
    m_scrollY += steps * m_scrollStepY;
    m_scrollX = std::max(0, std::min(m_scrollX, m_contentWidth - m_viewWidth));
    m_scrollY = std::max(0, std::min(m_scrollY, m_contentHeight - m_viewHeight));
    Repaint();
}

int64_t SGuiThumbnail::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    SArray<THUMBNAIL_CHANGE> changes;
    switch (code)
    {
    case CTRL_EVENT_KEYDOWN:
        // Only the left and right arrows move the current item, one place in either direction.
        if (a == VK_LEFT || a == VK_RIGHT)
        {
            m_grid.MoveCurrent(a == VK_LEFT ? -1 : 1, &changes);
            SendChanges(changes);
            Repaint();
        }
        break;
    case CTRL_EVENT_LDOWN:
    case CTRL_EVENT_MDOWN:
    case CTRL_EVENT_RDOWN:
    {
        // With THUMBNAIL_OPTION_NOSEL the control does not take the focus.
        if (!(m_option & THUMBNAIL_OPTION_NOSEL))
        {
            if (SGui* window = GetWindow())
                window->SetFocusCtrl(this, true);
        }
        // Without a point, only the focus changes.
        if (!a)
            break;
        int button = MOUSE_LEFT;
        if (code == CTRL_EVENT_MDOWN)
            button = MOUSE_MIDDLE;
        else if (code == CTRL_EVENT_RDOWN)
            button = MOUSE_RIGHT;
        // a points at the press position; the grid's answer says whether anything needs a repaint.
        const bool repaint = m_grid.Press(GetView(), *reinterpret_cast<const VEC2*>(a), button, &changes);
        SendChanges(changes);
        if (repaint)
            Repaint();
        break;
    }
    case CTRL_EVENT_LDBLCLK:
        m_grid.DoubleClick(&changes);
        SendChanges(changes);
        Repaint();
        break;
    case CTRL_EVENT_ENTER:
    case CTRL_EVENT_LEAVE:
        // Entering and leaving pass no point to the grid's hover update.
        UpdateHover(nullptr);
        break;
    case CTRL_EVENT_MOVE_MOUSE:
        if (a)
            UpdateHover(reinterpret_cast<const VEC2*>(a));
        break;
    case CTRL_EVENT_WHEEL:
        // a == 1 scrolls one row forward; any other value scrolls one row back.
        Scroll(a == 1 ? 1 : -1);
        break;
    case CTRL_EVENT_LAYOUT:
    {
        const REC2 inner = GetInnerRect();
        // The view size is set before the content size, both taken from the inner rectangle.
        SetViewSize(inner.w, inner.h);
        UpdateLayout();
        break;
    }
    default:
        break;
    }
    return SGuiBase::OnEvent(code, a, b, data);
}
