/*
 * Keeps the state behind the open windows and changes it in reply to text commands. A command
 * enters through apply, which cuts off its verb and either handles it or hands the rest to ecran,
 * liste, table or procedure; each builds its reply from answer(). Commands act on the top window
 * of a stack, so a window has to be opened before the others have an effect. Window state lives in
 * field values, lists whose lines are tab-separated cells, control states and state words. Line
 * and row numbers count from 1 throughout, cell indexes inside a line from 0.
 */
#include "platform/windows/WindowModel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

// A line or row number; nullopt for any other text. Blanks around it are
// allowed ("Liste,Select,+,CCN, 3": positions are written in two characters).
std::optional<int> numero(std::string_view texte)
{
    // from_chars does not skip blanks, so they have to go before the parse.
    while (!texte.empty() && texte.front() == ' ')
        texte.remove_prefix(1);
    while (!texte.empty() && texte.back() == ' ')
        texte.remove_suffix(1);
    int n = 0;
    // The whole text has to be consumed: "3" gives 3, while "3x", "+3" and a number too large for
    // an int give nullopt. "-3" does parse, so callers check the range themselves.
    const auto r = std::from_chars(texte.data(), texte.data() + texte.size(), n);
    if (texte.empty() || r.ec != std::errc() || r.ptr != texte.data() + texte.size())
        return std::nullopt;
    return n;
}

// The cell at a 0-based index of a tab-separated line: index 1 of "a\tb\tc" is "b". A line with
// too few cells gives an empty text, the same as a cell that is there but empty.
std::string cellule(const std::string& ligne, int indice)
{
    size_t debut = 0;
    for (int i = 0; i < indice; ++i) {
        debut = ligne.find('\t', debut);
        if (debut == std::string::npos)
            return {};
        ++debut;
    }
    const size_t fin = ligne.find('\t', debut);
    return ligne.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
}

// Replaces one cell by splitting the line, setting the cell and joining again. A short line is
// padded with empty cells first: index 2 set to "x" in "a" gives "a\t\tx". The value is not
// escaped, so a tab inside it would shift the cells after it.
void changeCellule(std::string& ligne, int indice, const std::string& valeur)
{
    std::vector<std::string> cellules;
    size_t debut = 0;
    for (;;) {
        const size_t fin = ligne.find('\t', debut);
        cellules.push_back(ligne.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
        if (fin == std::string::npos)
            break;
        debut = fin + 1;
    }
    if (static_cast<int>(cellules.size()) <= indice)
        cellules.resize(static_cast<size_t>(indice) + 1);
    cellules[static_cast<size_t>(indice)] = valeur;
    ligne.clear();
    for (size_t i = 0; i < cellules.size(); ++i)
        ligne += (i ? "\t" : "") + cellules[i];
}

// A verb or control name without the blanks around it ("LISTE, AJOUTE, LSTTMI,").
std::string net(std::string_view nom)
{
    while (!nom.empty() && nom.front() == ' ')
        nom.remove_prefix(1);
    while (!nom.empty() && nom.back() == ' ')
        nom.remove_suffix(1);
    return std::string(nom);
}

// "NAME=value" or "NAME,value": the name up to the first "=" or ",".
std::pair<std::string, std::string> nomEtValeur(const std::string& texte, const char* separateurs)
{
    // Only the first separator cuts, and the value keeps its blanks and later separators:
    // "LST=a=b" gives "LST" and "a=b". Without a separator the whole text is the name and the
    // value is empty.
    const size_t p = texte.find_first_of(separateurs);
    if (p == std::string::npos)
        return {net(texte), {}};
    return {net(texte.substr(0, p)), texte.substr(p + 1)};
}

} // namespace

// --- Lists ------------------------------------------------------------------

int WindowList::selected() const
{
    // The selection is kept in the order the lines were chosen, so the last element is the latest
    // choice; -1 when nothing is selected.
    return selection.empty() ? -1 : selection.back();
}

// Sorts a copy, because the stored order tells selected() which line came last. Ranks asked by
// commands count in this top-to-bottom order.
std::vector<int> WindowList::selectedInOrder() const
{
    std::vector<int> out = selection;
    std::sort(out.begin(), out.end());
    return out;
}

// A line number out of range changes nothing, not even the selection in place, so callers can pass
// 0 for "not found".
void WindowList::select(int line, bool keepOthers)
{
    if (line < 1 || line > size())
        return;
    if (!keepOthers)
        selection.clear();
    // Removing the line before appending it avoids duplicates and makes it the latest choice: with
    // {2, 5}, selecting 2 and keeping the others gives {5, 2}, and selected() becomes 2.
    std::erase(selection, line);
    selection.push_back(line);
}

// Selection and red marks are line numbers, so they go with the lines. The table flag stays: an
// emptied table is still a table.
void WindowList::clear()
{
    lines.clear();
    selection.clear();
    red.clear();
}

// Row and column count from 1. The row just after the last one is accepted and appended, so a
// table can be filled row by row; a row further away is ignored.
void WindowList::setCell(int row, int column, const std::string& value)
{
    if (row < 1 || row > size() + 1 || column < 1)
        return;
    if (row > size())
        lines.emplace_back();
    changeCellule(lines[static_cast<size_t>(row - 1)], column - 1, value);
}

// Removes a row and renumbers what refers to the rows below it. Removing row 2 turns the selection
// {2, 4} into {3} and the red rows {3, 5} into {2, 4}.
void WindowList::removeRow(int row)
{
    if (row < 1 || row > size())
        return;
    lines.erase(lines.begin() + (row - 1));
    std::erase(selection, row);
    for (int& l : selection)
        if (l > row)
            --l;
    // The elements of a std::set cannot be changed in place, so the shifted numbers go into a new
    // set.
    std::set<int> rouges;
    for (int l : red)
        if (l != row)
            rouges.insert(l > row ? l - 1 : l);
    red = std::move(rouges);
}

// Looks up without creating: nullptr means that no line was ever added under that name and no
// description gave it one.
WindowList* OpenWindow::list(std::string_view name)
{
    const auto it = lists.find(name);
    return it == lists.end() ? nullptr : &it->second;
}

// Finds which described table owns a column and the 0-based place of that column in it. The first
// field with a matching column wins. Without a description, or for an unknown column, the result
// is {nullptr, -1}.
std::pair<WindowList*, int> OpenWindow::column(std::string_view name)
{
    if (!description)
        return {nullptr, -1};
    for (const WindowField& f : description->fields) {
        for (size_t i = 0; i < f.columns.size(); ++i) {
            if (memeNom(f.columns[i], name)) {
                // operator[] creates the table when it has no rows yet, so a known column comes
                // with a usable table even before the first row is added.
                WindowList& table = lists[f.name];
                table.table = true;
                return {&table, static_cast<int>(i)};
            }
        }
    }
    return {nullptr, -1};
}

// State "I" hides a control whatever the state words say. Otherwise each word in the condition has
// to be present in the window; an empty condition is met.
bool controlShown(const OpenWindow& window, const std::string& name, const std::vector<std::string>& when)
{
    if (!name.empty()) {
        const auto it = window.states.find(name);
        if (it != window.states.end() && (it->second == "I" || it->second == "i"))
            return false;
    }
    return std::all_of(when.begin(), when.end(), [&](const std::string& mot) { return window.stateWords.count(mot) > 0; });
}

// A control without a recorded state is enabled; "-" and "G" grey it. Being hidden is a separate
// question, answered by controlShown.
bool controlEnabled(const OpenWindow& window, const std::string& name)
{
    const auto it = window.states.find(name);
    return it == window.states.end() || (it->second != "-" && it->second != "G" && it->second != "g");
}

// --- Command text -------------------------------------------------------------

CommandParts splitCommand(std::string_view texte, int n)
{
    // Cuts n arguments at commas and leaves the remainder whole, commas included: "A,B,C" with n =
    // 1 gives {"A"} and the rest "B,C". When the commas run out, the list is padded with empty
    // texts, so callers can index n arguments without checking: "A" with n = 2 gives {"A", ""}.
    CommandParts parts;
    for (int i = 0; i < n; ++i) {
        const size_t p = texte.find(',');
        if (p == std::string_view::npos) {
            parts.arguments.emplace_back(texte);
            texte = {};
            while (static_cast<int>(parts.arguments.size()) < n)
                parts.arguments.emplace_back();
            return parts;
        }
        parts.arguments.emplace_back(texte.substr(0, p));
        texte.remove_prefix(p + 1);
    }
    parts.rest = std::string(texte);
    return parts;
}

namespace {

// "LISTE,SELECT," and "TABLE,SELECT," arguments: a mode character ("?" or
// "+"), an optional comma, then the control's name and what follows it.
struct Selection {
    // liste also takes "-" here, which deselects a line.
    char mode;
    CommandParts cible;
};

// With "+,CCN, 3" the mode is '+', the name "CCN" and the rest " 3", whose blank numero drops
// later. nullopt when there is nothing but blanks.
std::optional<Selection> litSelection(const std::string& reste)
{
    // find_first_not_of gives npos for a blank text; capping it at the size keeps substr within
    // range and yields an empty text.
    const std::string selection = reste.substr(std::min(reste.find_first_not_of(' '), reste.size()));
    if (selection.empty())
        return std::nullopt;
    std::string_view apres = std::string_view(selection).substr(1);
    if (!apres.empty() && apres.front() == ',')
        apres.remove_prefix(1);
    return Selection{selection[0], splitCommand(apres, 1)};
}

} // namespace

// Reads a call such as exécute("Proc","arg") into its quoted texts, in order; whatever stands
// between the quotes' pairs is skipped. nullopt means the command is not a call at all, which lets
// apply go on to the verbs.
std::optional<std::vector<std::string>> procedureCall(std::string_view commande)
{
    // "exécute(" in any case, the é being one character (é or É).
    if (commande.size() < 9 || !commenceParNom(commande, "EX"))
        return std::nullopt;
    // In UTF-8 the accented letter takes two bytes. "EX", those two and "CUTE(" make the 9 bytes
    // checked above, and the arguments start at offset 9.
    const std::string_view accent = commande.substr(2, 2);
    if ((accent != "\xC3\xA9" && accent != "\xC3\x89") || !commenceParNom(commande.substr(4), "CUTE("))
        return std::nullopt;
    std::vector<std::string> arguments;
    std::string_view reste = commande.substr(9);
    for (;;) {
        const size_t ouvre = reste.find('"');
        if (ouvre == std::string_view::npos)
            break;
        // A quote that is never closed ends the reading, and the text after it is dropped.
        const size_t ferme = reste.find('"', ouvre + 1);
        if (ferme == std::string_view::npos)
            break;
        arguments.emplace_back(reste.substr(ouvre + 1, ferme - ouvre - 1));
        reste.remove_prefix(ferme + 1);
    }
    // A call without quoted text still returns one empty name, so procedure can read arguments[0]
    // without a check.
    if (arguments.empty())
        arguments.emplace_back();
    return arguments;
}

// --- Model --------------------------------------------------------------------

WindowModel::WindowModel(std::filesystem::path descriptions)
    : descriptions_(std::move(descriptions))
{
}

bool WindowModel::descriptionsPresent() const
{
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code ec;
    return !descriptions_.empty() && std::filesystem::is_directory(descriptions_, ec);
}

// Builds the window completely before pushing it: if loading the description throws, the stack is
// unchanged. In lenient mode the error is recorded instead and the window opens without a
// description.
OpenWindow& WindowModel::open(const std::string& code)
{
    OpenWindow w;
    w.code = nomMajuscule(code);
    if (descriptionsPresent()) {
        try {
            w.description = loadWindowDescription(descriptions_, w.code);
        } catch (const WindowRuntimeStop& erreur) {
            if (!lenient_)
                throw;
            descriptionErrors_.push_back(erreur.what());
        }
    }
    if (w.description) {
        w.title = w.description->title;
        for (const auto& [nom, mode] : w.description->states)
            w.states[nom] = mode;
        for (const WindowField& f : w.description->fields) {
            // Described choices become the first lines of a list or table. Other kinds, and lists
            // without items, get no entry here; a later command creates it.
            if ((memeNom(f.kind, "list") || memeNom(f.kind, "table")) && !f.items.empty()) {
                WindowList& l = w.lists[f.name];
                l.table = memeNom(f.kind, "table");
                for (const WindowItem& item : f.items)
                    l.lines.push_back(item.label);
            }
        }
    }
    // The counter does not go down when a window closes, so reopening the same code gives a
    // different serial.
    w.serial = ++openings_;
    stack_.push_back(std::move(w));
    return stack_.back();
}

void WindowModel::close()
{
    if (!stack_.empty())
        stack_.pop_back();
}

OpenWindow* WindowModel::current()
{
    return stack_.empty() ? nullptr : &stack_.back();
}

void WindowModel::setField(const std::string& name, const std::string& value)
{
    if (OpenWindow* w = current())
        w->fields[name] = value;
}

// Resolves a name in a fixed order: a field that follows a table column, a stored value, a
// "COLUMN,row" cell, then a list's selection. The first source that applies answers, so a stored
// value hides the selection of a list with the same name.
std::string WindowModel::field(const std::string& name)
{
    OpenWindow* w = current();
    if (!w)
        return {};
    if (const WindowField* f = w->description ? w->description->field(name) : nullptr; f && !f->follows.empty()) {
        // The description gives "TABLE,COLUMN". The value is read from the table's selected row at
        // each call, so it keeps up with the selection without being stored.
        const size_t virgule = f->follows.find(',');
        const WindowList* table = w->list(std::string_view(f->follows).substr(0, virgule));
        const auto [colonnes, indice] = w->column(virgule == std::string::npos ? std::string_view() : std::string_view(f->follows).substr(virgule + 1));
        // Both names must lead to the same table, and the selection must still point at an
        // existing row; otherwise the value is empty.
        if (!table || colonnes != table || table->selected() < 1 || table->selected() > table->size())
            return {};
        return cellule(table->lines[static_cast<size_t>(table->selected() - 1)], indice);
    }
    if (const auto it = w->fields.find(name); it != w->fields.end())
        return it->second;
    // A column and a row number ("NOM,3"), or option n of a switch.
    if (const size_t virgule = name.rfind(','); virgule != std::string::npos) {
        const auto ligne = numero(std::string_view(name).substr(virgule + 1));
        const auto [table, indice] = w->column(std::string_view(name).substr(0, virgule));
        if (table && ligne && *ligne >= 1 && *ligne <= table->size())
            return cellule(table->lines[static_cast<size_t>(*ligne - 1)], indice);
        return {};
    }
    // The value of a list is its selected line number, or the code of the
    // described line selected.
    if (const WindowList* l = w->list(name); l && l->selected() > 0) {
        const WindowField* f = w->description ? w->description->field(name) : nullptr;
        if (f && l->selected() <= static_cast<int>(f->items.size())) {
            const std::string& code = f->items[static_cast<size_t>(l->selected() - 1)].code;
            if (!code.empty())
                return code;
        }
        return std::to_string(l->selected());
    }
    return {};
}

// Names registered in switches_ are answered first, so they need no open window; the description
// is asked only after that.
bool WindowModel::isSwitch(const std::string& control)
{
    if (switches_.count(control))
        return true;
    const OpenWindow* w = current();
    if (!w || !w->description)
        return false;
    if (const WindowField* f = w->description->field(control))
        return memeNom(f->kind, "switch");
    // A multi-option switch is described by its options ("QUALITE,1").
    for (const WindowField& f : w->description->fields)
        if (f.name.size() > control.size() && f.name[control.size()] == ','
            && commenceParNom(f.name, control))
            return memeNom(f.kind, "switch");
    return false;
}

void WindowModel::addMessage(std::string kind, std::string text)
{
    messages_.push_back({std::move(kind), std::move(text)});
}

// The common base of replies: the current answer code and the focus of the top window. Handlers
// add a value or a text to their own copy.
RuntimeAnswer WindowModel::answer() const
{
    RuntimeAnswer a;
    a.reponse = answerCode_;
    if (!stack_.empty())
        a.champCourant = stack_.back().focus;
    return a;
}

// Creates the table on its first row and sets the table flag even when the entry already existed
// as a list. Without an open window the row is dropped.
RuntimeAnswer WindowModel::addTableRow(std::string_view table, std::string_view line)
{
    if (OpenWindow* w = current()) {
        auto t = w->lists.find(table);
        if (t == w->lists.end())
            t = w->lists.emplace(std::string(table), WindowList{}).first;
        t->second.table = true;
        t->second.lines.emplace_back(line);
    }
    return answer();
}

RuntimeAnswer WindowModel::apply(const std::string& commande)
{
    // Calls are recognised before the verbs, because their text does not follow the "VERB,rest"
    // form that splitCommand cuts.
    if (const auto appel = procedureCall(commande))
        return procedure(*appel);
    // Tested as a prefix: what follows the word is ignored, and it is the top window that closes.
    if (commenceParNom(commande, "FERME")) {
        close();
        return answer();
    }
    const CommandParts verbe = splitCommand(commande, 1);
    const std::string v = nomMajuscule(verbe.arguments[0]);
    const std::string& reste = verbe.rest;

    if (v == "OUVRE") {
        std::string code = reste;
        // The search runs on an upper-case copy, so ".wdw" is found too; the position is then
        // applied to the original text, which requires both to have the same byte positions.
        if (const size_t p = nomMajuscule(code).find(".WDW"); p != std::string::npos)
            code.resize(p);
        open(code);
        return answer();
    }
    if (v == "ECRAN")
        return ecran(reste);
    if (v == "LISTE")
        return liste(reste);
    if (v == "TABLE")
        return table(reste);
    if (v == "AFFICHE") {
        const auto [nom, valeur] = nomEtValeur(reste, "=");
        // A line number written into a list selects that line.
        WindowList* l = current() ? current()->list(nom) : nullptr;
        // A value that is not a number, or a name without a list, is stored as a plain field. A
        // number out of range for an existing list is neither selected nor stored.
        if (const auto ligne = numero(valeur); l && ligne)
            l->select(*ligne, false);
        else
            setField(nom, valeur);
        return answer();
    }
    if (v == "RECUPERE") {
        RuntimeAnswer a = answer();
        // Variables left by a procedure take precedence over a field of the same name.
        const auto it = variables_.find(reste);
        a.texte = it != variables_.end() ? it->second : field(reste);
        return a;
    }
    if (v == "INFO" || v == "ERREUR" || v == "MESSAGE") {
        addMessage(v, reste);
        return answer();
    }
    if (v == "WINDOWS") {
        const CommandParts p = splitCommand(reste, 1);
        if (memeNom(p.arguments[0], "TCOURANT") && current())
            current()->title = p.rest;
        return answer();
    }
    if (v == "BIBLI") {
        RuntimeAnswer a = answer();
        a.valeur = descriptionsPresent() ? 0 : 1;
        return a;
    }
    if (v == "HFCTX") {
        RuntimeAnswer a = answer();
        a.valeur = kContexteHF;
        return a;
    }
    // Several events with the same name all apply, in the order of the description. Within one
    // event the effects run in a fixed order, so a later one sees the fields that an earlier one
    // wrote.
    if (v == "EXECUTE" && current() && current()->description) {
        // A control event the description gives an effect.
        OpenWindow& w = *current();
        for (const WindowEvent& e : w.description->events) {
            if (!memeNom(e.name, reste))
                continue;
            if (!e.join.empty() && !e.into.empty()) {
                std::string texte;
                // The lines are joined without a separator; a missing list leaves the target field
                // empty.
                if (const WindowList* l = w.list(e.join))
                    for (const std::string& ligne : l->lines)
                        texte += ligne;
                w.fields[e.into] = texte;
            }
            for (const auto& [nom, valeur] : e.set)
                w.fields[nom] = valeur;
            if (!e.rankList.empty() && !e.rankField.empty()) {
                // The suffix field completes the list's name, so a single event can serve several
                // lists.
                const std::string nomListe = e.rankList + (e.rankSuffix.empty() ? std::string() : net(w.fields[e.rankSuffix]));
                const WindowList* l = w.list(nomListe);
                const std::vector<int> choisies = l ? l->selectedInOrder() : std::vector<int>{};
                const int rang = std::atoi(net(w.fields[e.rankField]).c_str());
                w.fields[e.rankField] = rang >= 1 && rang <= static_cast<int>(choisies.size())
                    ? std::to_string(choisies[static_cast<size_t>(rang - 1)])
                    : "-1";
            }
            if (WindowList* l = e.redList.empty() ? nullptr : w.list(e.redList)) {
                const int ligne = std::atoi(net(w.fields[e.redField]).c_str());
                if (ligne >= 1 && ligne <= l->size())
                    l->red.insert(ligne);
            }
            if (!e.page.empty())
                helpPage_ = field(e.page);
            // Runs after the page is set, so an event that does both ends with no help page.
            if (e.close)
                helpPage_.reset();
            if (WindowList* l = e.sort.empty() ? nullptr : w.list(e.sort)) {
                // French order: accents and case count only between equal texts.
                QCollator ordre{QLocale(QLocale::French, QLocale::France)};
                ordre.setCaseSensitivity(Qt::CaseInsensitive);
                std::stable_sort(l->lines.begin(), l->lines.end(), [&](const std::string& a, const std::string& b) {
                    return ordre.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
                });
                // Sorting moves the lines, so the kept numbers would point at other texts.
                l->selection.clear();
                l->red.clear();
            }
        }
    }
    // PROJET, MULTITACHE, SABLIER, other control events ("Execute,CODSOC.Sortie"):
    // nothing the windows keep.
    return answer();
}

RuntimeAnswer WindowModel::ecran(const std::string& reste)
{
    const CommandParts p = splitCommand(reste, 1);
    const std::string op = nomMajuscule(net(p.arguments[0]));
    RuntimeAnswer a = answer();
    OpenWindow* w = current();
    if (op == "RECUPERE") {
        a.texte = field(p.rest);
    } else if ((op == "SELECTION" || op == "SELECT") && w) {
        // The state comes before the control: "G,BTN" records "G" for "BTN", which controlEnabled
        // then reads as greyed.
        const CommandParts q = splitCommand(p.rest, 1);
        w->states[q.rest] = q.arguments[0];
    } else if (op == "PREMIER" && w) {
        w->focus = p.rest;
        // The reply was built before the focus changed, so it is updated as well.
        a.champCourant = w->focus;
    }
    return a;
}

RuntimeAnswer WindowModel::liste(const std::string& reste)
{
    const CommandParts p = splitCommand(reste, 1);
    const std::string op = nomMajuscule(net(p.arguments[0]));
    RuntimeAnswer a = answer();
    OpenWindow* w = current();
    if (!w)
        return a;

    if (op == "AJOUTE") {
        // Whichever separator comes first ends the name, so "LST,a=b" adds "a=b" and "LST=a,b"
        // adds "a,b". The list is created on its first line.
        const auto [nom, ligne] = nomEtValeur(p.rest, "=,");
        w->lists[nom].lines.push_back(ligne);
        return a;
    }
    if (op == "SUPPRIME") {
        const CommandParts q = splitCommand(p.rest, 1);
        if (WindowList* l = w->list(net(q.arguments[0]))) {
            // A valid line number removes that line and drops the whole selection; without one,
            // the list is emptied.
            const auto n = numero(q.rest);
            if (n && *n >= 1 && *n <= l->size()) {
                l->removeRow(*n);
                l->selection.clear();
            } else {
                l->clear();
            }
        }
        return a;
    }
    if (op == "SELECT" || op == "SELECTION") {
        const std::optional<Selection> selection = litSelection(p.rest);
        if (!selection)
            return a;
        const char mode = selection->mode;
        const CommandParts& q = selection->cible;
        WindowList* l = w->list(net(q.arguments[0]));
        if (mode == '?') {
            // -1 stands for no selection, no such list or a rank out of range. Only the form
            // without a rank also returns the line's text.
            a.valeur = -1;
            if (!l)
                return a;
            if (const auto rang = numero(q.rest)) {
                const std::vector<int> choisies = l->selectedInOrder();
                if (*rang >= 1 && *rang <= static_cast<int>(choisies.size()))
                    a.valeur = choisies[static_cast<size_t>(*rang - 1)];
            } else if (l->selected() > 0) {
                a.valeur = l->selected();
                a.texte = l->lines[static_cast<size_t>(l->selected() - 1)];
            }
            return a;
        }
        if (!l)
            return a;
        int ligne = numero(q.rest).value_or(0);
        // What is not a number is looked up as the exact text of a line. A line not found becomes
        // 0, which select ignores.
        if (!numero(q.rest)) {
            const auto it = std::find(l->lines.begin(), l->lines.end(), q.rest);
            ligne = it == l->lines.end() ? 0 : static_cast<int>(it - l->lines.begin()) + 1;
        }
        if (mode == '+')
            l->select(ligne, true);
        else if (mode == '-')
            std::erase(l->selection, ligne);
        return a;
    }
    if (op == "CHERCHE") {
        const CommandParts q = splitCommand(p.rest, 1);
        a.valeur = -1;
        if (const WindowList* l = w->list(net(q.arguments[0]))) {
            // The first pass wants the exact text, the second accepts a line that starts with it.
            // Searching "AB" in "ABC", "AB" gives 2, not 1; the prefix counts only when no line is
            // equal. An empty search text thus finds the first line when none is empty.
            for (int pass = 0; pass < 2 && a.valeur < 0; ++pass) {
                for (int i = 0; i < l->size(); ++i) {
                    const std::string& ligne = l->lines[static_cast<size_t>(i)];
                    if (pass == 0 ? ligne == q.rest : ligne.rfind(q.rest, 0) == 0) {
                        a.valeur = i + 1;
                        break;
                    }
                }
            }
        }
        return a;
    }
    if (op == "RECUPERE") {
        a.valeur = -1;
        if (const WindowList* l = w->list(net(p.rest)); l && l->selected() > 0) {
            a.valeur = l->selected();
            a.texte = l->lines[static_cast<size_t>(l->selected() - 1)];
        }
        return a;
    }
    if (op == "OCCURENCE" || op == "OCCURRENCE") {
        const WindowList* l = w->list(net(p.rest));
        a.valeur = l ? l->size() : 0;
        a.texte = std::to_string(a.valeur);
        return a;
    }
    return a;
}

RuntimeAnswer WindowModel::table(const std::string& reste)
{
    const CommandParts p = splitCommand(reste, 1);
    const std::string op = nomMajuscule(net(p.arguments[0]));
    RuntimeAnswer a = answer();
    OpenWindow* w = current();
    if (!w)
        return a;

    if (op == "AJOUTE") {
        // Only "=" ends the name here, so a comma before it would belong to the name.
        const auto [nom, ligne] = nomEtValeur(p.rest, "=");
        return addTableRow(nom, ligne);
    }
    if (op == "SUPPRIME") {
        const CommandParts q = splitCommand(p.rest, 1);
        if (WindowList* t = w->list(net(q.arguments[0])))
            t->clear();
        return a;
    }
    if (op == "SELECT" || op == "SELECTION") {
        const std::optional<Selection> selection = litSelection(p.rest);
        if (!selection)
            return a;
        const char mode = selection->mode;
        const CommandParts& q = selection->cible;
        WindowList* t = w->list(net(q.arguments[0]));
        if (mode == '?') {
            // With a rank, the rank-th selected row of a multi-selection table.
            a.valeur = t ? t->selected() : -1;
            if (const auto rang = numero(q.rest); t && rang) {
                const std::vector<int> choisies = t->selectedInOrder();
                a.valeur = *rang >= 1 && *rang <= static_cast<int>(choisies.size())
                    ? choisies[static_cast<size_t>(*rang - 1)]
                    : -1;
            }
        } else if (mode == '+' && t) {
            // Unlike "+" on a list, this replaces the selection. A row that is missing or not a
            // number becomes 0 and leaves the previous selection in place.
            t->select(numero(q.rest).value_or(0), false);
        }
        return a;
    }
    if (op == "RECUPERE") {
        // A column of the selected row, or "COLUMN,row".
        const CommandParts q = splitCommand(p.rest, 1);
        const auto [t, indice] = w->column(q.arguments[0]);
        if (t) {
            // A row that is given but is not a number becomes 0, so it returns no text rather than
            // falling back to the selected row.
            const int ligne = q.rest.empty() ? t->selected() : numero(q.rest).value_or(0);
            if (ligne >= 1 && ligne <= t->size())
                a.texte = cellule(t->lines[static_cast<size_t>(ligne - 1)], indice);
        }
        return a;
    }
    if (op == "OCCURENCE" || op == "OCCURRENCE") {
        const WindowList* t = w->list(net(p.rest));
        a.valeur = t ? t->size() : 0;
        a.texte = std::to_string(a.valeur);
        return a;
    }
    if (op == "MODIFIE") {
        const CommandParts q = splitCommand(p.rest, 1);
        // "NOM,3=x" is cut at the comma into the column, then at "=" into the row and the value; a
        // later "=" stays in the value.
        const auto [ligneTexte, valeur] = nomEtValeur(q.rest, "=");
        const auto [t, indice] = w->column(q.arguments[0]);
        const auto ligne = numero(ligneTexte);
        if (t && ligne && *ligne >= 1) {
            // A row past the end makes the table grow up to it: writing row 3 of a one-row table
            // leaves row 2 empty.
            if (*ligne > t->size())
                t->lines.resize(static_cast<size_t>(*ligne));
            changeCellule(t->lines[static_cast<size_t>(*ligne - 1)], indice, valeur);
        }
        return a;
    }
    return a;
}

RuntimeAnswer WindowModel::procedure(const std::vector<std::string>& arguments)
{
    RuntimeAnswer a = answer();
    const std::string& nom = arguments[0];
    if (memeNom(nom, "EstUnInterrupteur")) {
        std::string controle = arguments.size() > 1 ? arguments[1] : std::string();
        // An option is asked by its group: "QUALITE,1" is looked up as "QUALITE".
        controle = controle.substr(0, controle.find(','));
        const std::string oui = isSwitch(controle) ? "OUI" : "NON";
        // Kept as a variable too, so that a later RECUPERE command can read the result by that
        // name.
        variables_["gsEstUnInterrupteurRetour"] = oui;
        a.texte = oui;
    }
    OpenWindow* w = current();
    if (w && memeNom(nom, "AfficheMenu")) {
        // The entries follow the state words of "SAICOMMANDE" ("IFC,DOSSIER,").
        w->stateWords.clear();
        const std::string etat = field("SAICOMMANDE");
        size_t debut = 0;
        // For "IFC,DOSSIER," the words are cut at 3 and 11; the last round starts at 12, the end
        // of the text, finds nothing and moves past it. Empty words are skipped, and an empty
        // field leaves no state word.
        while (debut <= etat.size()) {
            const size_t fin = std::min(etat.find(',', debut), etat.size());
            if (fin > debut)
                w->stateWords.insert(etat.substr(debut, fin - debut));
            debut = fin + 1;
        }
    } else if (w && (memeNom(nom, "Affiche_Fenetre") || memeNom(nom, "ChangeMode"))) {
        // The new mode replaces the earlier words. Without a mode none is left, and controlShown
        // then hides the controls that require one.
        w->stateWords.clear();
        if (arguments.size() > 1 && !arguments[1].empty())
            w->stateWords.insert(arguments[1]);
    }
    // "OUVREFEN" and "FermeFen" run around OUVRE and FERME, which keep the
    // window stack; the other procedures change nothing the model keeps.
    return a;
}
