#pragma once
// The choose-pattern dialog behind the type tables' question: which fill a
// keyword keeps when the project database and the keyword file disagree.
namespace wm {

// Makes "Choose Pattern" the type tables' question (start-up).
void InstallChoosePatternQuestion();
// Puts the headless answer back.
void UninstallChoosePatternQuestion();

} // namespace wm
