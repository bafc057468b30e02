#pragma once
// What a normal run of the program gives start-up: the skin engine and the
// theme object, the station file, the main window and the recording window
// of command-line mode, and the recording window's way back to the main
// window. main.cpp installs them; the end-to-end tests start the program
// with the very same.
namespace mainwindow {

// Fills and installs start-up's hooks and the recording window's main-window
// shower.
void InstallProgramHooks();

// Makes the main window visible and gives it the focus (the recording
// window's Stations button). Nothing without a main window.
void ShowMainWindow();

} // namespace mainwindow
