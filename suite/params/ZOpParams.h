#pragma once

// The suite's parameter library: one text per process, left by the menu for the module it
// starts. GetParams returns the text (valid until the next SetParams); SetParams replaces it
// (a null pointer empties it).
extern "C" {
const char16_t *GetParams();
void SetParams(const char16_t *text);
}
