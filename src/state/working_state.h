#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "protocol/config_record.h"

// The main window's working state as a value: what the user has chosen and
// what the handlers keep between events. The logic owns it; a test can
// build one, compare two and print one; the front ends read it through the
// logic (CMorvaneDlg::State), never change it.
struct WorkingState {
    static constexpr int kNothingChosen = 100;
    static constexpr int kProductGateway = 1;
    static constexpr int kProductFieldDevice = 2;
    static constexpr int kLinkGateway = 0;
    static constexpr int kLinkSerial = 1;
    // Operating modes by number (the mode list's item + 1) and models by item.
    static constexpr int kModeGateway1 = 1;
    static constexpr int kModeResponse = 4;
    static constexpr int kModeContinuous = 5;
    static constexpr int kModeEncoder = 6;
    static constexpr int kModeSsi = 7;
    static constexpr int kModelWithEncoder = 2;  // "Tavik-540"

    int m_nProductKind = kNothingChosen;
    int m_nModel = kNothingChosen;
    int m_nBaudIndex = 5;
    int m_nMode = 1;
    int m_nConfigCategory = -1;
    ConfigRecord m_cfg{};  // zeros until a category writes it: no row shows bytes nobody wrote
    int m_nLinkMode = kNothingChosen;
    std::uint8_t m_bSerialOpen = 0;

    // What the window shows beside the product's and the mode's own controls,
    // as the last choices left it: the route's controls (kLinkGateway,
    // kLinkSerial, or kNothingChosen once the prompt item is chosen: the
    // route chosen before stays in force, its controls go), the controls of
    // the category chosen since the last reset (-1 for none), and the HEX
    // data type's value field. The reset clears them.
    int m_nRouteShown = kNothingChosen;
    int m_nCategoryShown = -1;
    bool m_bDataTypeValueShown = false;

    // The gateway address field's text, whole, as typed (a name or a dotted address).
    std::string m_gatewayAddress;

    // The eight command rows' texts, row 1 first, as the form shows them:
    // what a handler wrote, or the user typed over it.
    std::array<std::string, 8> m_rows{};

    friend bool operator==(const WorkingState&, const WorkingState&) = default;
};

// One line a field, for a test's failure message or a look while debugging.
std::string Describe(const WorkingState& state);

// True where the chosen model runs the mode (encoder and SSI need the Tavik-540).
bool ModeSupported(const WorkingState& state, int modeNumber);
