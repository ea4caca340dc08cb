// A parent window that records what its controls ask and tell it, answers
// colour requests as a test chooses, and erases itself in a known colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/testing/test_driver.h"
#include "platform/window/stdctl/standard_controls.h"
#include "platform/window/user.h"

namespace stdctl_test {

// Pixels are 0x00RRGGBB, colour references 0x00BBGGRR.
constexpr std::uint32_t Px(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

constexpr COLORREF kParentErase = RGB(0, 160, 0);
constexpr COLORREF kAnswerBrush = RGB(200, 0, 0);
constexpr COLORREF kAnswerText = RGB(0, 0, 255);
constexpr COLORREF kOwnerFace = RGB(0, 0, 200);
constexpr COLORREF kOwnerFacePushed = RGB(250, 250, 0);

enum class Answer { Default, None, Brush, Hollow };

struct ParentRecord {
    struct ColourRequest {
        UINT message;
        HWND from;
    };
    struct Command {
        int id;
        UINT code;
        HWND from;
        HWND captureAtCommand;
    };
    std::vector<ColourRequest> colourRequests;
    std::vector<Command> commands;
    std::vector<DRAWITEMSTRUCT> drawItems;
    std::vector<COLORREF> drawItemTextColors;  // the DC's text colour at WM_DRAWITEM
    Answer answer = Answer::Default;
    int answerMode = TRANSPARENT;
    HBRUSH answerBrush = nullptr;

    std::vector<UINT> CommandCodes(int id) const {
        std::vector<UINT> codes;
        for (const auto& c : commands)
            if (c.id == id) codes.push_back(c.code);
        return codes;
    }
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
              DWORD exStyle = 0);
    std::uint32_t At(HWND hwnd, int x, int y) { return test::ClientPixel(hwnd, x, y); }
    // Columns of the client area where some pixel differs from `background`.
    std::vector<int> InkColumns(HWND hwnd, std::uint32_t background);

    HWND parent_ = nullptr;
    ParentRecord& record_ = Record();

public:
    static ParentRecord& Record();
};

}  // namespace stdctl_test
