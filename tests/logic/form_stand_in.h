#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "form/form.h"

// The main window's form without any toolkit: each control's text,
// selection, visibility, place and font, laid out from the window's layout
// table. It keeps the two event rules of the window platform as the real
// forms do: a text set on an edit raises the edit's change event at once,
// even when it does not change; a selection set by the program raises
// nothing. The user's actions (typing, choosing, clicking) raise their
// events as a user's would.
class FormStandIn : public IForm {
public:
    using EventSink = std::function<void(ControlId, ControlEvent)>;

    FormStandIn();
    void SetEventSink(EventSink sink) { m_sink = std::move(sink); }

    // What a user does.
    // Keys typed at the end of the field's text, one change event a character.
    void Type(ControlId id, std::string_view text);
    // Select all, delete: one change event, the field empty.
    void Clear(ControlId id);
    void Choose(ControlId id, int index);
    void Click(ControlId id);

    // What the window showed.
    std::vector<std::string> messages;
    std::vector<int> endedWith;
    FontHandle FontOf(ControlId id) const;

    std::string GetText(ControlId id, std::size_t maxBytes = kWholeText) const override;
    void SetText(ControlId id, std::string_view text) override;
    int GetSelection(ControlId id) const override;
    void SetSelection(ControlId id, int index) override;
    void Show(ControlId id) override;
    void Hide(ControlId id) override;
    bool IsShown(ControlId id) const override;
    void Move(ControlId id, const Rect& rect) override;
    Rect GetRect(ControlId id) const override;
    FontHandle CreateFont(const FontSpec& wanted) override;
    void DeleteFont(FontHandle font) override;
    void SetFont(ControlId id, FontHandle font) override;
    void MessageBox(std::string_view text) override;
    void AppendSystemMenuItem(int, std::string_view) override {}
    void SetWindowIcon() override {}
    void PreparePicture() override {}
    void FocusFirstTabStop() override {}
    void RunAboutBox() override {}
    void DefaultSystemCommand(unsigned) override {}
    void EndRun(int result) override { endedWith.push_back(result); }

private:
    struct Control {
        std::string text;
        int selection = -1;
        bool shown = true;
        Rect rect{};
        FontHandle font = kNoFont;
    };

    Control& At(ControlId id) { return m_controls[id]; }
    const Control* Find(ControlId id) const;
    void Raise(ControlId id, ControlEvent event);

    std::map<ControlId, Control> m_controls;
    std::vector<FontHandle> m_fonts;
    FontHandle m_nextFont = 1;
    EventSink m_sink;
};
