#pragma once

#include <cstdint>
#include <string>

#include "protocol/config_record.h"

// The main window's working state as a value: what the user has chosen and
// what the handlers keep between events. The logic owns it; a test can
// build one, compare two and print one; the front ends read it through the
// logic (CMorvaneDlg::State), never change it.
struct CWorkingState {
    static constexpr int kNothingChosen = 100;
    static constexpr int kProductGateway = 1;
    static constexpr int kProductFieldDevice = 2;
    static constexpr int kLinkGateway = 0;
    static constexpr int kLinkSerial = 1;

    int m_nProductKind = kNothingChosen;
    int m_nModel = kNothingChosen;
    int m_nBaudIndex = 5;
    int m_nMode = 1;
    int m_nConfigCategory = -1;
    ConfigRecord m_cfg{};  // zeros until a category writes it: no row shows bytes nobody wrote
    int m_nLinkMode = kNothingChosen;
    std::uint8_t m_bSerialOpen = 0;

    friend bool operator==(const CWorkingState&, const CWorkingState&) = default;
};

// One line a field, for a test's failure message or a look while debugging.
std::string Describe(const CWorkingState& state);
