#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "editors/diagram/SDiagramBoard.h"
#include "editors/diagram/SDiagramOwner.h"

// A diagram editor without a window: text measures 7 pixels a character and
// 14 high on one line, the clipboard is a string that can refuse, and the
// left button is up unless a drag point is given.
class FakeDiagramOwner : public SDiagramOwner
{
public:
    VEC2F MeasureText(const SString& text) override
    {
        return {7.0f * static_cast<float>(text.GetLength()), 14.0f};
    }
    bool SetClipboardText(const char* text) override
    {
        if (refuseClipboard)
            return false;
        clipboard = text;
        return true;
    }
    SString GetClipboardText() override { return clipboard.c_str(); }
    bool GetLeftDragPoint(VEC2* point) override
    {
        if (!leftDown)
            return false;
        *point = dragPoint;
        return true;
    }
    void Repaint() override { repaints++; }

    std::string clipboard;
    bool refuseClipboard = false;
    bool leftDown = false;
    VEC2 dragPoint = {0, 0};
    int repaints = 0;
};

inline std::unique_ptr<SJsonObj> ParseJson(const std::string& text)
{
    auto json = std::make_unique<SJsonObj>();
    if (!json->Parse(text.c_str()))
        return nullptr;
    return json;
}

// A document with boxes of the given (id, x, y) and links of (a, b).
inline std::string DiagramDocument(const std::vector<std::vector<int>>& boxes,
                                   const std::vector<std::pair<int, int>>& links, int nextId = -1)
{
    std::string text = "{\"board\":{";
    if (nextId >= 0)
        text += "\"nextid\":" + std::to_string(nextId) + ",";
    text += "\"boxes\":[";
    for (size_t i = 0; i < boxes.size(); i++)
    {
        text += (i ? "," : "") + std::string("{\"type\":0,\"id\":") + std::to_string(boxes[i][0]) +
                ",\"value\":\"B" + std::to_string(boxes[i][0]) + "\",\"x\":" + std::to_string(boxes[i][1]) +
                ",\"y\":" + std::to_string(boxes[i][2]) + "}";
    }
    text += "],\"links\":[";
    for (size_t i = 0; i < links.size(); i++)
        text += (i ? "," : "") + std::string("{\"a\":") + std::to_string(links[i].first) +
                ",\"b\":" + std::to_string(links[i].second) + "}";
    return text + "]}}";
}

// The document in a form that ignores the order boxes come back in: boxes by
// identifier, links as a set, the selection and focus by identifier; no next
// identifier.
inline std::string CanonicalState(const SDiagramOwner& owner)
{
    const SDiagramBoard* board = owner.m_board;
    if (!board)
        return "<no board>";
    std::vector<std::string> boxes;
    for (int i = 0; i < board->m_boxes.GetCount(); i++)
    {
        const SDiagramBox* box = board->m_boxes[i];
        char line[256];
        std::snprintf(line, sizeof(line), "%08d %s %d,%d", box->m_id, box->m_value.GetText(), box->m_x, box->m_y);
        boxes.push_back(line);
    }
    std::sort(boxes.begin(), boxes.end());
    std::vector<std::string> links;
    for (const auto& entry : board->m_links)
        links.push_back(std::to_string(entry.first.a->m_id) + "-" + std::to_string(entry.first.b->m_id));
    std::sort(links.begin(), links.end());
    std::string text;
    for (const std::string& box : boxes)
        text += box + "\n";
    for (const std::string& link : links)
        text += "link " + link + "\n";
    text += "selected";
    for (int i = 0; i < board->m_selection.GetCount(); i++)
        text += " " + std::to_string(board->m_selection[i]->m_id);
    text += " focus " + std::to_string(board->m_focus ? board->m_focus->m_id : 0);
    return text;
}

// No link names a box that is not on the board.
inline bool LinksAreWhole(const SDiagramBoard* board)
{
    for (const auto& entry : board->m_links)
    {
        if (!board->HasBox(entry.first.a) || !board->HasBox(entry.first.b))
            return false;
    }
    return true;
}
