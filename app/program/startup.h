// The program's start: every form in its order, the hooks that let the main window reach the
// welcome window, and the main window shown maximised and disabled under the welcome window
// until a language is applied.
#pragma once

void StartProgram();
// Undoes StartProgram: the hooks first, then the forms.
void EndProgram();
