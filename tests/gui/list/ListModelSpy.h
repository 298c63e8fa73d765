#pragma once

#include <functional>
#include <vector>

#include "gui/list/SListModel.h"

// A host for list models in tests: a view that the test sets, and a record
// of every notification, content size and scroll write. A handler may act on
// the model from inside a notification, as an owner would.
class ListModelSpy : public SListHost
{
public:
    struct Seen
    {
        int code;
        int64_t a;
        int64_t b;
        LISTCTRL_NOTIFY data;
    };

    ListModelSpy()
    {
        view = LIST_VIEW{true, 200, 210, 8, false, false, 0, 0, 16.0f};
    }

    LIST_VIEW GetListView() const override
    {
        LIST_VIEW result = view;
        result.options = options ? *options : view.options;
        return result;
    }
    void SetListContentSize(int width, int rows) override
    {
        contentWidth = width;
        contentRows = rows;
        contentCalls++;
    }
    void SetListScrollY(int rows) override { view.scrollY = rows; }
    int64_t ListNotify(int code, int64_t a, int64_t b, void* data) override
    {
        Seen seen = {code, a, b, {}};
        if (data)
            seen.data = *static_cast<LISTCTRL_NOTIFY*>(data);
        seen_.push_back(seen);
        if (handler)
            handler(seen);
        return answer ? answer(seen) : (code == refuseCode ? 1 : 0);
    }
    void CloseListEditor() override { editorsClosed++; }
    void ListValueDragEnded() override { valueDragEnds++; }

    std::vector<Seen> Codes(int code) const
    {
        std::vector<Seen> found;
        for (const Seen& seen : seen_)
            if (seen.code == code)
                found.push_back(seen);
        return found;
    }

    LIST_VIEW view;
    // When set, the option word is read from here (the model's owner keeps it).
    const uint64_t* options = nullptr;
    int contentWidth = -1;
    int contentRows = -1;
    int contentCalls = 0;
    std::vector<Seen> seen_;
    std::function<void(const Seen&)> handler;
    // When set, gives the owner's answer (after the handler).
    std::function<int64_t(const Seen&)> answer;
    int editorsClosed = 0;
    // The notification answered 1 (a veto); others answer 0.
    int refuseCode = 0;
    int valueDragEnds = 0;
};

// A model with a spy host, reset as Create leaves a list: one column 32.
struct SpiedModel
{
    SpiedModel()
    {
        model.SetHost(&spy);
        spy.options = &options;
        model.Reset();
    }
    ~SpiedModel() { model.SetHost(nullptr); }

    ID Add(const char* text, ID parent = ID_ROOT) { return model.InsertItem(text, parent, ID_LAST, ID_ROOT); }

    uint64_t options = 0;
    ListModelSpy spy;
    SListModel model;
};
