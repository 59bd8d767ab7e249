// The hosts the explorer walks: each is made by a function of its own file,
// and listed once in the table of hosts.cpp.
#pragma once
#include <memory>

#include "explore/explorer.h"

std::unique_ptr<TExpHost> MakeFrameHost();
std::unique_ptr<TExpHost> MakeStoryWindowHost();
std::unique_ptr<TExpHost> MakeDesignWindowHost();
std::unique_ptr<TExpHost> MakeNarrativeWindowHost();
std::unique_ptr<TExpHost> MakeTemplateWindowHost();
std::unique_ptr<TExpHost> MakeReplaceWindowHost();
std::unique_ptr<TExpHost> MakeCopyWindowHost();
std::unique_ptr<TExpHost> MakeSettingsDialogHost();
std::unique_ptr<TExpHost> MakeFindDialogHost();
std::unique_ptr<TExpHost> MakeReplaceDialogHost();
std::unique_ptr<TExpHost> MakeGridBooksHost();
std::unique_ptr<TExpHost> MakeGridCellsHost();
std::unique_ptr<TExpHost> MakeCheckControlsHost();
std::unique_ptr<TExpHost> MakeBarsMenusHost();
std::unique_ptr<TExpHost> MakeDockSitesHost();
std::unique_ptr<TExpHost> MakePageControlHost();
std::unique_ptr<TExpHost> MakeDbTreeHost();
std::unique_ptr<TExpHost> MakeOrgChartHost();
std::unique_ptr<TExpHost> MakeFlowChartHost();
std::unique_ptr<TExpHost> MakeDbInspectorHost();
std::unique_ptr<TExpHost> MakeTextEditorHost();
// The questions a bar manager's customizing window asks before a toolbar or
// its changes go, and the customizing pop-up's refusal of an empty name:
// allowed wherever a host shows bars.
std::vector<TExpAllowed> ExpBarCustomizingQuestions();
// What a text typed that is no value of the editor's or the field's kind
// raises: the conversions' messages, the editors' own, a field's range.
std::vector<TExpAllowed> ExpBadValueTyped(const char* Cause);
// What a grid over a table of the file says to a user typing into its cells:
// a value of the wrong kind typed into ValueCells, a text too long for
// TextCells, the key column typed into, and its questions before records go.
std::vector<TExpAllowed> ExpGridRecordMessages(const char* ValueCells, const char* TextCells);
// A data set's refusal to post a row another program changed since it was
// read, with or without the data set's name before it.
std::vector<TExpAllowed> ExpRowChangedElsewhere(const char* Cause);
// One host for each editor kind alone on a form.
std::vector<TExpHostEntry> EditorAloneHosts();
