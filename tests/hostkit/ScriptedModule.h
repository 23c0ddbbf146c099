// The record of the scripted module (scripted_module.cpp), which the test links.
#pragma once

#if defined(_WIN32) && defined(SCRIPTED_MODULE_BUILD)
#define SCRIPTED_API extern "C" __declspec(dllexport)
#elif defined(_WIN32)
#define SCRIPTED_API extern "C" __declspec(dllimport)
#else
#define SCRIPTED_API extern "C" __attribute__((visibility("default")))
#endif

// The calls since the last reset, each ended by ';'.
SCRIPTED_API const char* ScriptedJournal();
// Clears the record; `refused` names the step to refuse ("INITDLL", "gate") or is empty.
SCRIPTED_API void ScriptedReset(const char* refused);
