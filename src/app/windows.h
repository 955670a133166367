#pragma once

#include <filesystem>

#include "app/session.h"
#include "records/summary_drawing.h"

class QWidget;

namespace quilvane {

// The program's other windows as main() opens them, one function each, so that the
// windows can be built apart from the wiring that opens them.

// Opens (or brings forward) the settings window of the run, owned by `mainWindow`.
void ShowSettingsWindow(Session& session, QWidget& mainWindow);

// Shows a leg's summary image in the "Image output" window: the composed drawing and
// the JPEG it was saved as.
void ShowImageWindow(Session& session, const SummaryDrawing& drawing, const std::filesystem::path& jpeg);

}  // namespace quilvane
