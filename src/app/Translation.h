#pragma once

class QCoreApplication;

// The Thai texts of the toolkit's own boxes (Yes/No, file, print and page set-up dialogs, context
// menus). The toolkit ships no Thai; the program carries its own, built into the executable.
namespace Translation {

// Installs the Thai texts on the application once; false when they could not be loaded.
bool installThai(QCoreApplication& app);

} // namespace Translation
