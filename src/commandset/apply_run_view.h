#pragma once

#include <string>
#include <vector>

#include "commandset/apply_run.h"

// What the window "세트 적용" shows of a run, the same on every front end:
// the table's columns and cells, the status line, which buttons work. The
// Qt and the Windows window only put these on their own controls.

// 대상, each value's column, 상태, 시각, 이유.
std::vector<std::string> ApplyColumnTitles(const ApplyRun& run);
// The text of one cell of a device's row, by the columns above.
std::string ApplyCell(const ApplyRun& run, std::size_t device, std::size_t column);
// "장치 3대: 보냄 2, 실패 1 - 끝"
std::string ApplyStatusLine(const ApplyRun& run);

struct ApplyButtons {
    bool start = true;    // 적용: nothing being sent
    bool next = false;    // 다음 장치: one at a time, the next device awaited
    bool cancel = false;  // 취소: while a run goes on
    bool report = false;  // 보고서 저장...: once a run began
};
// With no run yet, only 적용 works.
ApplyButtons ApplyButtonsOf(const ApplyRun* run);
