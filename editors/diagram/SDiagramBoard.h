#pragma once

#include <cstdint>
#include <vector>

#include "core/SArray.h"
#include "core/SMap.h"
#include "core/SString.h"
#include "core/Types.h"
#include "editors/diagram/SDiagramBox.h"

class SDiagramOwner;
class SDiagramUndo;
class SDiagramUndo_SelectBox;
class SGpu;
class SJsonArray;
class SJsonObj;

// The key of one link: a is the end with the lower identifier.
struct DIAGRAMCTRL_LINK
{
    SDiagramBox* a;
    SDiagramBox* b;
    int p;
    // The sides are not part of the order; they change in place.
    mutable uint8_t sideA;
    mutable uint8_t sideB;
};

// Links sort by a's identifier, then b's; the boxes themselves break ties
// so that keys of distinct boxes never merge.
template <>
struct SMapCmp<DIAGRAMCTRL_LINK>
{
    bool operator()(const DIAGRAMCTRL_LINK& first, const DIAGRAMCTRL_LINK& second) const;
};

typedef SMap<DIAGRAMCTRL_LINK, bool> SDiagramLinkMap;

// The anchor point of a side of a rectangle: 0 top, 1 left, 2 right,
// 3 bottom, each at the middle of its edge.
VEC2 SDiagramAnchor(const REC2& rect, int side);

// A diagram document: boxes joined by undirected links, the selection, the
// next free identifier and the view's scroll offset.
class SDiagramBoard
{
public:
    explicit SDiagramBoard(SDiagramOwner* owner);
    virtual ~SDiagramBoard();
    SDiagramBoard(const SDiagramBoard&) = delete;
    SDiagramBoard& operator=(const SDiagramBoard&) = delete;

    virtual void Clear();
    virtual bool Load(SJsonObj* json, const DIAGRAM_LOAD_OFFSET* offset);
    virtual bool LoadBoxes(SJsonArray* array, const DIAGRAM_LOAD_OFFSET* offset, SArray<SDiagramBox*>* out);
    virtual bool ResolveLinks(int pass);
    virtual bool FinishLoad();
    virtual bool Save(SJsonObj* json);
    virtual bool CanDeleteBoxes(const SArray<SDiagramBox*>& set) { return true; }
    virtual void OnBoxesDeleted() {}
    virtual bool CanDeleteBox(SDiagramBox* box) { return true; }
    virtual void OnDeleteBox(SDiagramBox* box) {}
    virtual void OnFocusChanged(SDiagramBox* box) {}
    virtual bool CanLink(SDiagramBox* source, SDiagramBox* target) { return true; }
    virtual void OnLink(SDiagramBox* source, SDiagramBox* target) {}
    virtual bool CanUnlink(SDiagramBox* a, SDiagramBox* b) { return true; }
    virtual void OnUnlink(SDiagramBox* a, SDiagramBox* b) {}
    virtual void OnBoxMoved(SDiagramBox* box) {}
    virtual void SpareHook() {}
    // Deletes the selection only when its text reached the clipboard.
    virtual bool Cut();
    // False when a box cannot be saved or the clipboard refuses the text.
    virtual bool Copy();
    virtual bool Paste(const VEC2* point, const char* text);
    virtual void OnPaste(const SArray<SDiagramBox*>& pasted) {}
    virtual void OnUndoRecord(SDiagramUndo* record) {}
    virtual void OnDraw(SGpu* gpu, bool noCull) {}

    void GetBoxIds(const SArray<SDiagramBox*>& set, SArray<int>& out) const;
    void GetSelectedIds(SArray<int>& out) const;
    bool FindBoxesByIds(const SArray<int>& ids, SArray<SDiagramBox*>& out) const;
    // The first box with the identifier; null for 0 or none.
    SDiagramBox* FindBox(int id) const;
    bool HasBox(const SDiagramBox* box) const;
    void MoveBoxes(const SArray<SDiagramBox*>& set, int dx, int dy);
    static REC2 GetBounds(const SArray<SDiagramBox*>& set);
    SDiagramBox* AddBox(SDiagramBox* box);
    int DeleteBoxes(const SArray<SDiagramBox*>& set);

    void ClearSelection(bool record);
    void Select(SDiagramBox* box, bool record);
    void SetSelection(const SArray<SDiagramBox*>& set, SDiagramBox* focus, bool record);
    void AddToSelection(const SArray<SDiagramBox*>& set);
    void ToggleSelect(SDiagramBox* box);
    void SelectFromX(int x, bool before);
    bool IsSelected(const SDiagramBox* box) const;
    SDiagramUndo_SelectBox* CreateSelectUndo(bool record);
    bool CommitSelectUndo(SDiagramUndo_SelectBox* record);
    // The selection becomes the list (the focus the given box when listed,
    // else the first), with no record; then OnFocusChanged.
    void RestoreSelection(const SArray<SDiagramBox*>& list, SDiagramBox* focus);

    void AddLink(SDiagramBox* x, SDiagramBox* y);
    bool FindLink(SDiagramBox* x, SDiagramBox* y) const;
    void RemoveLinksOf(SDiagramBox* box);
    void UpdateLinkAnchors();
    // The anchors of the links of one box.
    void UpdateLinkAnchorsOf(const SDiagramBox* box);
    // Adds or erases one link without hooks or records (undo records).
    void EraseLink(SDiagramBox* x, SDiagramBox* y);
    // The links of a box, in key order.
    void GetLinksOf(const SDiagramBox* box, std::vector<DIAGRAMCTRL_LINK>& out) const;
    // Takes the box out of the board, with its links and its place in the
    // selection, without hooks or records, and deletes it.
    void DestroyBox(SDiagramBox* box);

    // Win32 only.
    void Draw(SGpu* gpu, bool noCull);

    SDiagramOwner* m_owner;
    int m_nextId = 1;
    // The document differs from the one stored: loading gave boxes new
    // identifiers (repeated ones, or none stored). Edits do not set it.
    bool m_modified = false;
    SString m_data;
    SArray<SDiagramBox*> m_boxes;
    SDiagramBox* m_focus = nullptr;
    SArray<SDiagramBox*> m_selection;
    SDiagramLinkMap m_links;
    int m_grid = 1;
    int m_scrollX = 0;
    int m_scrollY = 0;

private:
    // Set while MoveBoxes resizes its boxes; it re-anchors their links after.
    bool m_deferAnchors = false;
    static void ChooseAnchors(DIAGRAMCTRL_LINK& link);
    bool MakeBoxes(SJsonArray* array, const DIAGRAM_LOAD_OFFSET* offset, SArray<SDiagramBox*>& made);
    // Keeps identifiers unique, so that links and undo records never meet two
    // boxes of one: the first box of an identifier keeps it; later boxes of
    // it, and boxes stored without one, get new identifiers past every one in
    // use, and the document counts as modified. The next identifier then lies
    // past them all. False when it would overflow.
    bool NumberBoxes(int storedNext);
};

// The grid below 1 counts as 1.
inline int SDiagramGrid(int grid)
{
    return grid < 1 ? 1 : grid;
}
