#pragma once

#include <cstdint>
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
//                 { "name": "LSTSAL", "kind": "table", "columns": ["NOM", "CODCLI"],
//                   "headers": ["Nom", "Code"], "activate": "UPD" },
//                 { "name": "CCN", "kind": "list", "change": "*P*", "multi": true },
//                 { "name": "TAUX", "kind": "table", "columns": ["ANNEE", "TAUX"], "editable": true } ],
//     "buttons": [ { "label": "Ouvrir", "code": "UPD", "key": "F10", "needs": "LSTSAL" } ],
//     "menu": [ { "group": "Fichier", "label": "Quitter", "code": "ESC", "when": ["DOSSIER"] } ],
//     "keys": [ { "key": "Return", "code": "TF0" } ],
//     "states": { "COTPREV": "I" },
//     "modified": "CHAMPMODIF",
//     "events": [ { "name": "REMPLIR.CLIC", "join": "TABLE1", "into": "COMMENTE" },
//                 { "name": "BTN1.CLIC", "rank": { "list": "LISTE", "suffix": "IndiceTableau",
//                                                  "field": "Valretour" } } ] }
//
// Kinds: text, number, date, password, memo, switch, list, table, combo,
// picture, html, label (shown, not typed; "color": a legend's colour),
// hidden (kept, not shown).
// What a user types in a date, number or text field is checked against its
// kind (SaisieChamp.h); a number field may give its range ("min", "max").
// An editable table with "fixedRows" keeps its rows: the user changes cells
// only. "modified" names a hidden field set to "O" when the user changes a
// number field. A control with "change" ends the entry with that code when the user
// changes it, one with "exit" when the user leaves it after changing it; a
// list or table with "activate" when the user double-clicks a line. The
// "items" of a list are its lines when the window opens; those of a combo
// are its choices, the field taking the item's code (or its line number).
struct WindowItem {
    std::string code; // the value the field takes; empty: the line number
    std::string label;
};

struct WindowField {
    std::string name;
    std::string kind;
    std::string label;
    std::vector<std::string> columns; // tables: the column names
    std::vector<std::string> headers; // tables: the column titles shown
    std::vector<WindowItem> items; // lists and combos with fixed lines
    std::string change; // answer code when changed
    std::string exit; // answer code when left after a change
    std::string activate; // answer code on a double-click (lists, tables)
    std::string group; // frame the field is shown in
    int row = 0; // place in the window's grid (from 1), 0: none
    int col = 0;
    bool readOnly = false;
    bool multi = false; // lists and tables: several lines may be selected
    bool editable = false; // tables: the user types into cells, adds and removes rows
    bool fixedRows = false; // editable tables: the user types into cells but adds and removes no row
    std::vector<std::string> fixed; // editable tables: the columns the user cannot type into
    std::vector<std::string> when; // state words, as for the actions below
    std::optional<double> minimum; // numbers: "min" and "max", the range typed values must lie in
    std::optional<double> maximum;
    // A field that shows a column of the row selected in a table ("TABLE2,COL10"):
    // empty while no row is selected.
    std::string follows;
    // Labels: the colour of the series a chart's legend names (a Windows
    // colour value, red in the low byte, as the chart's commands give it);
    // the label's leading "__" shows as a block of that colour.
    std::optional<uint32_t> color;
};

struct WindowAction {
    std::string label;
    std::string code; // answer code of the entry wait
    std::string name; // control name, for "ECRAN,SELECTION"
    std::string group; // menus: the menu title
    std::string key; // shortcut ("F10", "Ctrl+N")
    // State words that must all appear in the window's state text
    // ("SAICOMMANDE") for "AfficheMenu" to show the entry.
    std::vector<std::string> when;
    // A list or table that must have a selected line for the entry to be
    // offered (the user cannot open "nothing").
    std::string needs;
};

struct WindowKey {
    std::string key;
    std::string code;
};

// A control event of the window's own ("Execute,REMPLIR.CLIC") that changes
// what it shows: joins the lines of a list or table into a field, sorts a
// list or table, sets fields, loads or closes the help page, draws a row of
// a table red.
struct WindowEvent {
    std::string name; // "REMPLIR.CLIC"
    std::string join; // list or table whose lines are joined ...
    std::string into; // ... into this field, without separator
    std::string sort; // list or table sorted by its text, ignoring case and accents
    std::vector<std::pair<std::string, std::string>> set; // fields given these values
    // The help page: loads the file that this field names, or closes
    // ("close": true).
    std::string page;
    bool close = false;
    // The rank of a selected line: the list named `rankList` followed by the
    // value of field `rankSuffix`; the field `rankField` holds the rank r on
    // entry and, on return, the position (from 1) of the r-th selected line
    // in list order, or -1.
    std::string rankList;
    std::string rankSuffix;
    std::string rankField;
    // "red": { "list": "TABLE1", "field": "INDICE" }: the row of `redList`
    // that field `redField` numbers (from 1) is drawn red until the table is
    // emptied.
    std::string redList;
    std::string redField;
};

struct WindowDescription {
    std::string code;
    std::string title;
    std::vector<WindowField> fields;
    std::vector<WindowAction> buttons;
    std::vector<WindowAction> menu;
    std::vector<WindowKey> keys;
    std::vector<std::string> gridRows; // titles of the grid's rows
    std::vector<std::string> gridColumns; // titles of the grid's columns
    // "ECRAN,SELECTION" modes the controls have when the window opens
    // ("I": hidden until the system shows them).
    std::vector<std::pair<std::string, std::string>> states;
    std::vector<WindowEvent> events;
    // A hidden field that the runtime sets to "O" when the user changes a
    // number field ("modified": "CHAMPMODIF").
    std::string modified;

    const WindowField* field(std::string_view name) const; // case-insensitive
};

// Reads <folder>/<code>.json. Without such a file: nullopt. A file that is not
// a valid description raises WindowRuntimeStop naming the file.
std::optional<WindowDescription> loadWindowDescription(const std::filesystem::path& folder, const std::string& code);
