// What the Windows platform file adds to platform.h: the machine-wide
// setting of the floating-point masks and the test seam of the machine-class
// check. Only Windows code includes it.
#pragma once

namespace console::platform {

// The machine-wide setting that ReadMachineFloatingPointMasks reads on the
// machine class with its own masks: the 32-bit value
// HKEY_LOCAL_MACHINE\SOFTWARE\NumConsole\FPUMaskValue, whose low six bits
// replace the exception masks of the control word.
inline constexpr char kMachineSettingsKey[] = "SOFTWARE\\NumConsole";
inline constexpr char kFloatingPointMasksValue[] = "FPUMaskValue";

// Test seam: the system call behind the machine-class check, replaceable so
// that a test can present the keyboard of that class, as the shared table's
// entries are; RestoreSystemCalls() puts it back with them. It has the
// signature of GetKeyboardType: 0 asks for the type, 1 for the subtype.
struct MachineClassCalls {
  int(__stdcall* keyboardType)(int which);
};
MachineClassCalls& MachineCalls();

}  // namespace console::platform
