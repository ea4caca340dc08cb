// The calculator dialog on the in-memory host: opening it until its first
// complete paint, and one full repaint of the open dialog.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/CalculatorApp.h"
#include "app/CalculatorDialog.h"
#include "app/ProfileStore.h"
#include "platform/testing/test_driver.h"
#include "res/program_resources.h"

namespace {

constexpr const char* kTitle = "Quorvane V1.0.2";

// The memory host and an in-memory store, so no run reads or writes a file.
void SetUpHost() {
    test::Reset();
    RegisterProgramResources();
    theApp.SetProfileStore(std::make_unique<CIniProfileStore>(settings::IniStore()));
}

// From DoModal to the first idle point of its loop, which comes only after
// every deferred paint has run.
void BM_OpenCalculatorToFirstPaint(benchmark::State& state) {
    SetUpHost();
    for (auto _ : state) {
        CCalculatorDialog dlg;
        theApp.m_pMainWnd = &dlg;
        std::chrono::steady_clock::time_point painted;
        test::WhenIdle([&] {
            painted = std::chrono::steady_clock::now();
            EndDialog(test::FindTopLevel(kTitle), IDCANCEL);
        });
        const auto start = std::chrono::steady_clock::now();
        dlg.DoModal();
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
    theApp.m_pMainWnd = nullptr;
}
BENCHMARK(BM_OpenCalculatorToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// Invalidates the whole dialog and repaints it at once, children included.
void BM_RepaintCalculator(benchmark::State& state) {
    SetUpHost();
    CCalculatorDialog dlg;
    theApp.m_pMainWnd = &dlg;
    test::WhenIdle([&] {
        HWND hwnd = test::FindTopLevel(kTitle);
        for (auto _ : state)
            RedrawWindow(hwnd, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EndDialog(hwnd, IDCANCEL);
    });
    dlg.DoModal();
    theApp.m_pMainWnd = nullptr;
}
BENCHMARK(BM_RepaintCalculator)->Unit(benchmark::kMicrosecond);

}  // namespace
