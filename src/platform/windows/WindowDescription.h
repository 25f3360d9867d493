#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The description of one window (resources/windows/<CODE>.json): what the
// interactive runtime builds its form from, and what the scripted runtime
// needs to answer like it (which controls are switches, table columns).
//
//   { "title": "Société",
//     "fields": [ { "name": "NOMSOCIETE", "kind": "text", "label": "Raison sociale" },
//                 { "name": "LSTSAL", "kind": "table", "columns": ["NOM", "CODCLI"] } ],
//     "buttons": [ { "label": "Valider", "code": "TF0" } ],
//     "menu": [ { "label": "Quitter", "code": "ESC" } ] }
//
// Kinds: text, number, date, switch, list, table, combo.
struct WindowField {
    std::string name;
    std::string kind;
    std::string label;
    std::vector<std::string> columns; // tables
};

struct WindowAction {
    std::string label;
    std::string code; // answer code of the entry wait
};

struct WindowDescription {
    std::string code;
    std::string title;
    std::vector<WindowField> fields;
    std::vector<WindowAction> buttons;
    std::vector<WindowAction> menu;

    const WindowField* field(std::string_view name) const; // case-insensitive
};

// Reads <folder>/<code>.json. Without such a file: nullopt. A file that is not
// a valid description raises WindowRuntimeStop naming the file.
std::optional<WindowDescription> loadWindowDescription(const std::filesystem::path& folder, const std::string& code);
