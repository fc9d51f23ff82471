#pragma once
// The model's answers to the program-wide broadcasts (IProgramEventModel of
// core/events/program_event_services.h): the root record's listener set, which
// projects are loaded, the objects of a project, and the follow-up steps that
// work on model records.

// Installs the model's implementation; called again it changes nothing. A
// program that links this file has it installed during static set-up; the
// program's start-up calls it after creating the root record so that every
// program links it.
void InstallProgramEventModel();
