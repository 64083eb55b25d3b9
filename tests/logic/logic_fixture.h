#pragma once

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "form_stand_in.h"
#include "state/event_table.h"
#include "state/morvane_dlg.h"

// The window's logic behind the form stand-in, initialised as the program starts it.
struct Logic {
    FormStandIn form;
    CMorvaneDlg dlg{form};

    Logic()
    {
        form.SetEventSink([this](ControlId id, ControlEvent event) { DispatchControlEvent(dlg, id, event); });
        dlg.OnInitDialog();
    }

    // The IDs of those controls that are shown, in the order given.
    std::vector<int> ShownAmong(std::span<const ControlId> ids) const
    {
        std::vector<int> shown;
        for (ControlId id : ids)
            if (form.IsShown(id))
                shown.push_back(ToInt(id));
        return shown;
    }
};

// One step: what a user does, or a text the program sets (rows left from earlier work).
struct Step {
    enum Kind { Click, Type, Clear, Choose, Set } kind;
    ControlId id;
    std::string text = {};
    int index = -1;
};

inline Step Clicked(ControlId id) { return {Step::Click, id}; }
inline Step Typed(ControlId id, std::string text) { return {Step::Type, id, std::move(text)}; }
inline Step Cleared(ControlId id) { return {Step::Clear, id}; }
inline Step Chosen(ControlId id, int index) { return {Step::Choose, id, {}, index}; }
inline Step Set(ControlId id, std::string text) { return {Step::Set, id, std::move(text)}; }

inline void Take(Logic& logic, const Step& step)
{
    switch (step.kind) {
    case Step::Click: logic.form.Click(step.id); break;
    case Step::Type: logic.form.Type(step.id, step.text); break;
    case Step::Clear: logic.form.Clear(step.id); break;
    case Step::Choose: logic.form.Choose(step.id, step.index); break;
    case Step::Set: logic.form.SetText(step.id, step.text); break;
    }
}

inline void TakeAll(Logic& logic, const std::vector<Step>& steps)
{
    for (const Step& step : steps)
        Take(logic, step);
}

// What controls should hold, by control; controls not named are not checked.
using Texts = std::map<ControlId, std::string>;
