// Drawing of the graph document. Everything here paints what the portable
// part decided: places, anchors, culling and colours.
#include <d2d1_1.h>

#include <algorithm>

#include "editors/diagram/SDiagramBoard.h"
#include "editors/diagram/SGuiDiagram.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphSection.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"

namespace
{
// Fills the gap strip right of each section, the lead strip left of the first section and each
// section's header band.
constexpr uint32_t SECTION_GAP_COLOR = 0x282828;
// Paints the two 2-pixel bars that sit in the header band just right of a section's width.
constexpr uint32_t SECTION_GRIP_COLOR = 0x606060;
constexpr uint32_t SECTION_TEXT_COLOR = 0xE0E0E0;
// Stroke width of every link line and curve, and of the line of a link being dragged.
constexpr float LINK_WIDTH = 1.25f;
// A header narrower than this shows no name.
constexpr int HEADER_TEXT_MIN_WIDTH = 50;

// Shifts a rectangle by a vector and keeps its size; with the view offset it turns board
// coordinates into drawn ones.
REC2 Moved(const REC2& r, VEC2 by)
{
    return {r.x + by.x, r.y + by.y, r.w, r.h};
}

VEC2 Plus(VEC2 a, VEC2 b)
{
    return {a.x + b.x, a.y + b.y};
}
}  // namespace

// The order sets what covers what: section bodies first, then every link before any box so boxes
// paint over link ends, then the boxes, and last the section headers, so a header band hides
// anything scrolled under it.
void SGraphBoard::Draw(SGpu* gpu)
{
    OnDraw(gpu);
    for (int i = 0; i < sections.GetCount(); i++)
        sections[i]->Draw(gpu, i, scrollX + GetSectionX(i), false);
    for (SGraphBox* box : boxes)
        box->DrawLinks(gpu);
    for (SGraphBox* box : boxes)
        box->Draw(gpu);
    for (int i = 0; i < sections.GetCount(); i++)
        sections[i]->Draw(gpu, i, scrollX + GetSectionX(i), true);
}

void SGraphSection::Draw(SGpu* gpu, int index, int x, bool header)
{
    const REC2 view = owner ? owner->GetCellRect() : REC2{0, 0, 0, 0};
    // A section is skipped when its right edge plus the gap lies left of the view or its left edge
    // is at or past the view's right. Example: with the view starting at x 0, a section at x -300
    // and width 200 is skipped unless the gap is at least 100.
    if (x + width + GRAPH_SECTION_GAP < view.x || x >= view.x + view.w)
        return;
    // A negative width is drawn as zero; the test above still uses the stored width.
    const int w = std::max(width, 0);
    if (!header)
    {
        OnDraw(gpu);
        // The body runs from the header band's bottom to the view's bottom edge, never with
        // negative height; the gap strip beside it has the same height.
        const REC2 body = {x, GRAPH_HEADER_HEIGHT, w, std::max(view.y + view.h - GRAPH_HEADER_HEIGHT, 0)};
        const REC2 gap = {x + w, GRAPH_HEADER_HEIGHT, GRAPH_SECTION_GAP, body.h};
        gpu->FillRectangle(&gap, SECTION_GAP_COLOR);
        if (index == 0)
        {
            // Only the first section gets a gap-wide strip on its left, reaching from the top over
            // the header band and the body.
            const REC2 lead = {x - GRAPH_SECTION_GAP, 0, GRAPH_SECTION_GAP, GRAPH_HEADER_HEIGHT + body.h};
            gpu->FillRectangle(&lead, SECTION_GAP_COLOR);
        }
        // With no description the diagram may use the whole body; otherwise the y of the point
        // DrawParagraphs returns becomes its top.
        int textTop = body.y + body.h;
        SFont* font = owner ? owner->GetDescriptionFont() : nullptr;
        if (!description.IsEmpty() && font)
        {
            // The description alone is in Courier New: boxes, labels and
            // headers keep the font they were measured with.
            SFont* previous = gpu->m_font;
            gpu->m_font = font;
            // The text area is inset 4 pixels on each side and ends 8 pixels above the body's
            // bottom, clamped at zero.
            const REC2 area = {body.x + 4, body.y, std::max(body.w - 8, 0), std::max(body.h - 8, 0)};
            textTop = gpu->DrawParagraphs(description, &area, nullptr).y;
            gpu->m_font = previous;
        }
        DrawDiagram(gpu, body, textTop);
        return;
    }
    // Header pass: the band spans the section's width over the header height, and the title and
    // grips go on top of it.
    const REC2 band = {x, 0, w, GRAPH_HEADER_HEIGHT};
    gpu->FillRectangle(&band, SECTION_GAP_COLOR);
    // The title is centred in the visible part of the band only: its left is clamped to 0 and its
    // right to the view's right edge. Example: x -30 and width 100 give 0 to 70, and 70 passes the
    // 50-pixel test.
    const int left = std::max(x, 0);
    const int right = std::min(x + w, view.x + view.w);
    if (right - left > HEADER_TEXT_MIN_WIDTH)
    {
        const REC2 text = {left, 0, right - left, GRAPH_HEADER_HEIGHT};
        // An empty name shows a fixed prompt; any other name is shown in upper case.
        const SString title = name.IsEmpty() ? SString("DOUBLE CLICK TO EDIT") : name.ToUpper();
        gpu->DrawString(title.GetText(), &text, SECTION_TEXT_COLOR, ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP);
    }
    // The grip bars sit 0 and 6 pixels past the section's right edge, inside the gap strip.
    const REC2 grip1 = {x + w, 0, 2, GRAPH_HEADER_HEIGHT};
    const REC2 grip2 = {x + w + 6, 0, 2, GRAPH_HEADER_HEIGHT};
    gpu->FillRectangle(&grip1, SECTION_GRIP_COLOR);
    gpu->FillRectangle(&grip2, SECTION_GRIP_COLOR);
}

void SGraphSection::DrawDiagram(SGpu* gpu, const REC2& body, int textTop)
{
    // Nothing is drawn without a control, without diagram boxes, or when loading fails or leaves
    // no board.
    SGuiDiagram* control = owner ? owner->GetSectionDiagram() : nullptr;
    // Every paint loads the diagram again: the control holds one at a time.
    if (!control || !HasDiagramBoxes() || !control->LoadDocument(&diagram) || !control->m_board)
        return;
    SDiagramBoard* diagramBoard = control->m_board;
    // The offset comes from the body's left, its width, the text's bottom and the bounds of the
    // diagram's boxes; written into the diagram board's scroll, it lets that board's own Draw
    // place the diagram, and the clip keeps it inside the body.
    const VEC2 offset = GetDiagramOffset(body.x, body.w, textTop, SDiagramBoard::GetBounds(diagramBoard->m_boxes));
    diagramBoard->m_scrollX = offset.x;
    diagramBoard->m_scrollY = offset.y;
    gpu->PushClip(&body);
    diagramBoard->Draw(gpu, true);
    gpu->PopClip();
}

void SGraphBox::Draw(SGpu* gpu)
{
    // Boxes outside the visible area or hidden by a collapsed ancestor in tree mode are skipped
    // before any hook runs.
    if (!board || !owner || !IsVisibleIn(board->GetVisibleArea()) || IsHiddenInTree())
        return;
    OnDraw(gpu);
    const VEC2 view = board->GetViewOffset();
    // Plug rectangles are kept relative to the body's top-left, so the shown body's corner places
    // them.
    const REC2 shownBody = Moved(body, view);
    const bool skipRight = HidesRightPlugs();
    for (const SGraphPlug* plug : plugs)
    {
        // Right plugs of a collapsed tree box with children and any plug of zero or negative size
        // are skipped.
        if ((skipRight && plug->kind == GRAPH_PLUG_RIGHT) || plug->rect.w <= 0 || plug->rect.h <= 0)
            continue;
        const REC2 square = Moved(plug->rect, {shownBody.x, shownBody.y});
        gpu->FillRectangle(&square, fillColor);
        gpu->DrawRect(&square, frameColor, 1.0f);
    }
    // Paint order: plug squares, then the frame and labels, the value, the header band, and the
    // selection frame last so nothing covers it.
    DrawFrame(gpu);
    if (!value.IsEmpty())
    {
        // The value text starts 2 pixels below the body's top and is centred across its width.
        const REC2 text = {shownBody.x, shownBody.y + 2, shownBody.w, std::max(shownBody.h - 2, 0)};
        gpu->DrawString(value.GetText(), &text, textColor, ALIGN_CENTER);
    }
    DrawHeader(gpu);
    if (IsSelected())
    {
        // The selection frame takes in the body and the 16-pixel header band above it; the focused
        // box gets the focus colour, other selected boxes the selection colour.
        const REC2 frame = {shownBody.x, shownBody.y - 16, shownBody.w, shownBody.h + 16};
        gpu->DrawRect(&frame, IsFocused() ? owner->GetFocusColor() : owner->GetSelectionColor(), 1.0f);
    }
}

void SGraphBox::DrawFrame(SGpu* gpu)
{
    const VEC2 view = board ? board->GetViewOffset() : VEC2{0, 0};
    const REC2 shownOuter = Moved(outer, view);
    const REC2 shownBody = Moved(body, view);
    if (resizable)
    {
        // The 10-pixel grip fills the bottom-right corner of the outer rectangle; a resizable box
        // gets no body fill.
        const REC2 grip = {shownOuter.x + shownOuter.w - 10, shownOuter.y + shownOuter.h - 10, 10, 10};
        gpu->FillRectangle(&grip, frameColor);
        // Wine draws the dashes solid.
        gpu->DrawRectDash(&shownOuter, frameColor, 1.0f);
    }
    else
    {
        gpu->FillRectangle(&shownBody, fillColor);
        gpu->DrawRect(&shownBody, frameColor, 1.0f);
    }
    const int right = shownBody.x + shownBody.w;
    const int bottom = shownBody.y + shownBody.h;
    // Unnamed plugs get no label. Left labels start 4 pixels in from the body's left, right labels
    // end 4 pixels before its right, and both are centred on a band 4 pixels taller than the plug
    // above and below.
    for (const SGraphPlug* plug : plugs)
    {
        if (plug->name.IsEmpty())
            continue;
        const int plugX = shownBody.x + plug->rect.x;
        const int plugY = shownBody.y + plug->rect.y;
        if (plug->kind == GRAPH_PLUG_LEFT)
        {
            const REC2 text = {shownBody.x + 4, plugY - 4, std::max(right - shownBody.x - 4, 0), plug->rect.h + 8};
            gpu->DrawString(plug->name.GetText(), &text, textColor, ALIGN_MIDDLE);
        }
        else if (plug->kind == GRAPH_PLUG_RIGHT)
        {
            const REC2 text = {shownBody.x, plugY - 4, std::max(right - 4 - shownBody.x, 0), plug->rect.h + 8};
            gpu->DrawString(plug->name.GetText(), &text, textColor, ALIGN_MIDDLE | ALIGN_RIGHT);
        }
        else if ((plug->kind == GRAPH_PLUG_BOTTOM_IN || plug->kind == GRAPH_PLUG_BOTTOM_OUT) && gpu->m_font)
        {
            // Bottom labels wrap at 75 pixels and need a font to be measured; they are centred on
            // the plug with their bottom 4 pixels above the body's bottom. Example: body at x 100,
            // plug at 40 with width 10, a label 30 wide with m.x 0 starts at 100 + 40 + 5 - 15 =
            // 130.
            const REC2 wrapBox = {0, 0, 75, 1000};
            const REC2 m = gpu->m_font->MeasureInRect(plug->name.GetText(), &wrapBox, ALIGN_WRAP);
            const REC2 text = {plugX + plug->rect.w / 2 - m.w / 2 - m.x, bottom - m.h - 4, m.w, m.h};
            gpu->DrawString(plug->name.GetText(), &text, textColor, ALIGN_WRAP | ALIGN_CENTER);
        }
    }
}

void SGraphBox::DrawHeader(SGpu* gpu)
{
    const VEC2 view = board ? board->GetViewOffset() : VEC2{0, 0};
    // The band spans the body's width and the gap between the outer and body tops, from whichever
    // is higher; abs keeps both sizes positive whichever order the rectangles come in.
    const REC2 band = {body.x + view.x, std::min(outer.y, body.y) + view.y, std::abs(body.w),
                       std::abs(body.y - outer.y)};
    gpu->FillRectangle(&band, frameColor);
    // In tree mode a box with children shows a 16-pixel marker at the band's right end, minus when
    // expanded and plus when collapsed; the name is centred over the whole band, marker included.
    if (IsTreeMode() && HasChildren())
    {
        const REC2 marker = {band.x + body.w - 16, band.y, 16, band.h};
        gpu->DrawString(expanded ? "-" : "+", &marker, textColor, ALIGN_CENTER | ALIGN_MIDDLE);
    }
    if (!name.IsEmpty())
        gpu->DrawString(name.GetText(), &band, textColor, ALIGN_CENTER | ALIGN_MIDDLE);
}

void SGraphBox::DrawLinks(SGpu* gpu)
{
    if (IsHiddenInTree())
        return;
    // A collapsed box in tree mode draws no links from its right plugs, whether or not it has
    // children; the up-plug's links are drawn regardless.
    const bool skipRight = IsTreeMode() && !expanded;
    for (SGraphPlug* plug : plugs)
    {
        if (!(skipRight && plug->kind == GRAPH_PLUG_RIGHT))
            plug->DrawLinks(gpu, nullptr, false, true);
    }
    if (upPlug)
        upPlug->DrawLinks(gpu, nullptr, false, true);
}

void SGraphPlug::DrawLinks(SGpu* gpu, const VEC2* point, bool noCull, bool curved)
{
    // Each plug draws only its outgoing links, to its targets, so a link is drawn once, by its
    // source plug.
    if (!board || !owner)
        return;
    const VEC2 view = board->GetViewOffset();
    const REC2 area = board->GetLinkCullArea();
    // With a point, one pending link is drawn toward it: a line, an arrow head filled with the
    // owner's arrow colour and outlined in the link colour, and optionally a 3-pixel dot at the
    // end.
    if (point)
    {
        const GRAPH_PENDING_LINK link = GetPendingLink(*point);
        if (!noCull && IsLinkCulled(link.from, link.to, area))
            return;
        gpu->DrawLine(link.from.x, link.from.y, link.to.x, link.to.y, link.colour, LINK_WIDTH);
        gpu->FillTriangle(link.tip, link.corner1, link.corner2, owner->GetArrowColor());
        gpu->DrawTriangle(link.tip, link.corner1, link.corner2, link.colour, 1.0f);
        if (link.inputDot)
        {
            ID2D1DeviceContext* context = gpu->GetDeviceContext();
            ID2D1SolidColorBrush* brush = context ? gpu->GetBrush(link.colour) : nullptr;
            if (brush)
            {
                // The half-pixel shift puts the dot's centre in the middle of the end pixel.
                const D2D1_ELLIPSE dot = D2D1::Ellipse(D2D1::Point2F(link.to.x + 0.5f, link.to.y + 0.5f), 3.0f, 3.0f);
                context->FillEllipse(dot, brush);
            }
        }
        return;
    }
    // Otherwise a link runs from this plug's anchor to each target's anchor, both moved by the
    // view offset, and its colour depends on the target's index.
    const VEC2 from = Plus(GetAnchor(), view);
    for (int i = 0; i < targets.GetCount(); i++)
    {
        const VEC2 to = Plus(targets[i]->GetAnchor(), view);
        if (!noCull && IsLinkCulled(from, to, area))
            continue;
        const uint32_t colour = GetLinkDrawColor(i);
        // The control points lie 20 pixels right of the start and 20 left of the end, so a curved
        // link leaves to the right and arrives from the left.
        if (curved)
            gpu->DrawSpline(from, {from.x + 20, from.y}, {to.x - 20, to.y}, to, colour, LINK_WIDTH);
        else
            gpu->DrawLine(from.x, from.y, to.x, to.y, colour, LINK_WIDTH);
    }
}
