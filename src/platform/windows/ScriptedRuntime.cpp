/*
 * Plays a window script in place of a user. Every wait or question of the program goes through
 * take, which moves next_ along the instructions: it runs expectations through check, applies
 * entries through apply when the wait is an entry wait, and returns the first instruction of a
 * wanted kind. entryWait adds the field exits, using exit_, leaving_ and kept_ to spread one
 * script step over several waits. A mismatch is stored in failure_ before it is thrown, and later
 * waits throw it again. finish must be called at the end to check what remains.
 */
#include "platform/windows/ScriptedRuntime.h"

#include "platform/windows/SaisieChamp.h"
#include "platform/windows/WindowNames.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The word shown in a mismatch message as the expected instruction. Yes and No share one because
// either answers the same question.
const char* nomDe(ScriptInstruction::Kind k)
{
    using Kind = ScriptInstruction::Kind;
    switch (k) {
    case Kind::Answer: return "answer";
    case Kind::Yes:
    case Kind::No: return "yes/no";
    case Kind::Box: return "box";
    case Kind::File: return "file";
    case Kind::Folder: return "folder";
    case Kind::Preview: return "preview";
    default: return "";
    }
}

} // namespace

ScriptedRuntime::ScriptedRuntime(WindowScript script, std::filesystem::path descriptions)
    : ModelRuntime(std::move(descriptions))
    , script_(std::move(script))
{
    for (const std::string& nom : script_.switches)
        model().declareSwitch(nom);
}

// The pointer aims into script_.instructions, which nothing here modifies, so it stays valid after
// next_ has moved on.
const ScriptInstruction* ScriptedRuntime::pending() const
{
    return next_ < script_.instructions.size() ? &script_.instructions[next_] : nullptr;
}

void ScriptedRuntime::stopScript(const std::string& message, int line)
{
    // Stored before the throw, so that a caller that swallows the exception meets it again at the
    // next wait.
    failure_.emplace(message, line);
    throw *failure_;
}

void ScriptedRuntime::fail(const ScriptInstruction& i, const std::string& why)
{
    stopScript(describeInstruction(script_, i) + " : " + why, i.line);
}

void ScriptedRuntime::mismatch(int line, const std::string& why)
{
    // Finding the instruction by its line lets the message describe it; otherwise the file name
    // and line number stand in.
    for (const ScriptInstruction& i : script_.instructions)
        if (i.line == line)
            fail(i, why);
    stopScript(script_.file.filename().string() + ", ligne " + std::to_string(line) + " : " + why, line);
}

void ScriptedRuntime::check(const ScriptInstruction& i)
{
    WindowModel& m = model();
    OpenWindow* w = m.current();
    switch (i.kind) {
    case Kind::ExpectWindow:
        if (!w)
            fail(i, "aucune fenêtre n'est ouverte");
        if (!memeNom(w->code, i.name))
            fail(i, "la fenêtre courante est " + w->code);
        break;
    case Kind::ExpectField: {
        if (!w)
            fail(i, "aucune fenêtre n'est ouverte");
        const std::string valeur = m.field(i.name);
        // The comparison is exact, unlike expected messages, where containing the text is enough.
        if (valeur != i.value)
            fail(i, "le champ " + i.name + " de " + w->code + " affiche \"" + valeur + "\"");
        break;
    }
    case Kind::ExpectMessage: {
        const auto& messages = m.messages();
        // The text may be in any message the model holds, not just the latest; on failure they are
        // all listed.
        const bool vu = std::any_of(messages.begin(), messages.end(), [&](const WindowMessage& msg) {
            return msg.text.find(i.value) != std::string::npos;
        });
        if (!vu) {
            std::string montres;
            for (const WindowMessage& msg : messages)
                montres += "\n  " + msg.kind + " : " + msg.text;
            fail(i, messages.empty() ? "aucun message n'a été affiché" : "aucun message affiché ne contient ce texte :" + montres);
        }
        break;
    }
    case Kind::ExpectFile: {
        std::error_code ec;
        const std::filesystem::path p = script_.resolve(i.value);
        // The error_code overloads keep a missing path from throwing a filesystem error, so the
        // failure is reported with its script line.
        if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) == 0)
            fail(i, "le fichier " + p.string() + (std::filesystem::exists(p, ec) ? " est vide" : " n'existe pas"));
        break;
    }
    case Kind::ExpectLines:
    case Kind::ExpectLine: {
        if (!w)
            fail(i, "aucune fenêtre n'est ouverte");
        const WindowList* l = w->list(i.name);
        // A list the window does not have counts as 0 lines, so expecting 0 lines of it succeeds.
        const int lignes = l ? l->size() : 0;
        if (i.kind == Kind::ExpectLines) {
            if (lignes != i.number)
                fail(i, i.name + " de " + w->code + " a " + std::to_string(lignes) + " ligne(s)");
            break;
        }
        // Lines are numbered from 1. A missing list counts 0 lines, so any number from 1 up stops
        // here, before l is dereferenced.
        if (i.number > lignes)
            fail(i, i.name + " de " + w->code + " n'a que " + std::to_string(lignes) + " ligne(s)");
        const std::string& texte = l->lines[static_cast<size_t>(i.number - 1)];
        if (i.contains ? texte.find(i.value) == std::string::npos : texte != i.value)
            fail(i, "la ligne " + std::to_string(i.number) + " de " + i.name + " affiche \"" + texte + "\"");
        break;
    }
    default:
        break;
    }
}

// Carries out one entry on the current window: a value set in a field, a table cell or row
// changed, or lines selected. fail does not return, so the code after each check relies on it
// having passed.
void ScriptedRuntime::apply(const ScriptInstruction& i)
{
    OpenWindow* w = model().current();
    if (!w)
        fail(i, "aucune fenêtre n'est ouverte");
    // The control the user typed in or chose from last is the current one.
    w->focus = i.name;
    // Null when the window has no description or does not describe this control; the checks that
    // need a description are then skipped.
    const WindowField* decrit = w->description ? w->description->field(i.name) : nullptr;
    if (i.kind == Kind::Set) {
        // A value the field's kind refuses is not kept: the user reads why
        // and the field keeps what it held.
        if (decrit) {
            // Called with the default digit order, so eight digits in a script's date read year
            // first.
            const SaisieChamp saisie = verifieSaisie(*decrit, i.value);
            if (!saisie.acceptee) {
                model().addMessage("ERREUR", saisie.message);
            } else {
                model().setField(i.name, saisie.valeur);
                // Remembers the field as typed into but not yet left. Its exit code is returned
                // later, by entryWait, when the script moves elsewhere. A refused value records
                // nothing.
                if (!decrit->exit.empty())
                    exit_ = FieldExit{w->serial, decrit->name, decrit->exit};
                // The change marker of the window, as the interactive form sets it.
                if (memeNom(decrit->kind, "number") && !w->description->modified.empty())
                    model().setField(w->description->modified, "O");
            }
            return;
        }
        model().setField(i.name, i.value);
        return;
    }
    WindowList* l = w->list(i.name);
    if (i.kind == Kind::SetCell || i.kind == Kind::Delete) {
        if (decrit && !decrit->editable)
            fail(i, "la table " + i.name + " de " + w->code + " n'est pas modifiable");
        if (!decrit && !l)
            fail(i, "la fenêtre " + w->code + " n'a pas de table " + i.name);
        // A described table that has no list yet is created here, empty.
        WindowList& t = l ? *l : w->lists[i.name];
        t.table = true;
        // With fixed rows, a number past the end is refused because it would add a row.
        if (decrit && decrit->fixedRows && (i.kind == Kind::Delete || i.number > t.size()))
            fail(i, "la table " + i.name + " de " + w->code + " ne permet ni d'ajouter ni de supprimer une ligne");
        if (i.kind == Kind::Delete) {
            if (i.number > t.size())
                fail(i, i.name + " n'a que " + std::to_string(t.size()) + " ligne(s)");
            t.removeRow(i.number);
            return;
        }
        // One row past the end is allowed and appends: a table of 3 rows takes row 4 but not row
        // 5.
        if (i.number > t.size() + 1)
            fail(i, i.name + " n'a que " + std::to_string(t.size()) + " ligne(s) : on ajoute la ligne " + std::to_string(t.size() + 1));
        int colonne = 0;
        // A column made only of digits is a position from 1; anything else is looked up by name.
        // An empty text passes all_of, but atoi gives 0, so it goes to the name search too.
        if (!(std::all_of(i.column.begin(), i.column.end(), [](char c) { return c >= '0' && c <= '9'; })
              && (colonne = std::atoi(i.column.c_str())) >= 1)) {
            colonne = 0;
            if (decrit)
                for (size_t c = 0; c < decrit->columns.size() && !colonne; ++c)
                    if (memeNom(decrit->columns[c], i.column))
                        colonne = static_cast<int>(c) + 1;
            if (!colonne)
                fail(i, "la table " + i.name + " n'a pas de colonne " + i.column);
        }
        // Only positions within the described columns can be compared with the fixed ones; a
        // column past them skips this check.
        if (decrit && colonne <= static_cast<int>(decrit->columns.size())
            && std::any_of(decrit->fixed.begin(), decrit->fixed.end(), [&](const std::string& f) {
                   return memeNom(f, decrit->columns[static_cast<size_t>(colonne - 1)]);
               }))
            fail(i, "la colonne " + i.column + " de " + i.name + " n'est pas modifiable");
        t.setCell(i.number, colonne, i.value);
        return;
    }
    if (!l)
        fail(i, "la fenêtre " + w->code + " n'a pas de liste ni de table " + i.name);
    if (i.all || i.several) {
        // Selecting all the lines of a list that has just one is fine even where multiple choice
        // is not allowed.
        const bool plusieurs = i.all ? l->size() > 1 : i.numbers.size() > 1;
        if (plusieurs && decrit && !decrit->multi)
            fail(i, i.name + " de " + w->code + " ne permet de choisir qu'une ligne");
        l->selection.clear();
        // All numbers are checked before any line is selected. With no number and no "all", the
        // selection ends up empty.
        for (int n : i.numbers)
            if (n > l->size())
                fail(i, i.name + " n'a que " + std::to_string(l->size()) + " ligne(s)");
        if (i.all)
            for (int n = 1; n <= l->size(); ++n)
                l->select(n, true);
        for (int n : i.numbers)
            l->select(n, true);
        return;
    }
    int ligne = i.number;
    // The first line containing the text is taken; the iterator's offset from 0 becomes a line
    // number from 1.
    if (i.contains) {
        const auto it = std::find_if(l->lines.begin(), l->lines.end(),
                                     [&](const std::string& t) { return t.find(i.value) != std::string::npos; });
        if (it == l->lines.end())
            fail(i, "aucune ligne de " + i.name + " ne contient ce texte");
        ligne = static_cast<int>(it - l->lines.begin()) + 1;
    } else if (ligne > l->size()) {
        fail(i, i.name + " n'a que " + std::to_string(l->size()) + " ligne(s)");
    }
    l->select(ligne, false);
}

// A null result has two meanings: the script is used up, or, with leaving_ set, the next
// instruction leaves a field. Only an entry wait can meet the second, and entryWait tells them
// apart.
const ScriptInstruction* ScriptedRuntime::take(std::initializer_list<Kind> kinds, bool entry,
                                               const std::string& what)
{
    // The system waits here: the log holds everything up to this point.
    flushLog();
    if (failure_)
        throw *failure_;
    while (const ScriptInstruction* i = pending()) {
        if (i->isExpect()) {
            // Consumed before it is checked, so a failed expectation is already behind next_.
            ++next_;
            check(*i);
            continue;
        }
        // Only entry waits apply these; before a question or a dialog they fall through to the
        // mismatch below.
        if (entry && (i->kind == Kind::Set || i->kind == Kind::Select || i->kind == Kind::SetCell || i->kind == Kind::Delete)) {
            // The instruction is left unconsumed, so it is applied at a later entry wait, after
            // the program has handled the exit code.
            if (leavesField(*i)) {
                leaving_ = true;
                return nullptr;
            }
            ++next_;
            apply(*i);
            continue;
        }
        if (std::find(kinds.begin(), kinds.end(), i->kind) == kinds.end()) {
            const char* attendu = nomDe(*kinds.begin());
            fail(*i, std::string("ne convient pas : le programme demande ") + what + " (" + attendu + " attendu)");
        }
        ++next_;
        return i;
    }
    return nullptr;
}

void ScriptedRuntime::afterEnd(const std::string& what)
{
    if (++answersAfterEnd_ > kReponsesApresFin)
        stopScript(script_.file.filename().string() + " : le script est terminé mais le programme demande encore "
                       + what + " (" + std::to_string(kReponsesApresFin) + " réponses par défaut déjà données)",
                   0);
}

// Setting the same field again does not leave it, nor does an entry made in a window with another
// serial.
bool ScriptedRuntime::leavesField(const ScriptInstruction& i)
{
    const OpenWindow* w = model().current();
    return exit_ && w && w->serial == exit_->window && !memeNom(i.name, exit_->field);
}

// Needs exit_ set and a current window, which entryWait ensures. The focus goes back to the field
// being left, and the code is copied out before reset destroys it.
std::string ScriptedRuntime::leaveField()
{
    OpenWindow* w = model().current();
    w->focus = exit_->field;
    const std::string code = exit_->code;
    exit_.reset();
    return code;
}

// Returns the code that ends an entry wait. For a field whose exit code is "CALC", a set followed
// by the answer "OK" gives "CALC" at this wait and "OK" at that window's next one.
std::string ScriptedRuntime::entryWait()
{
    const OpenWindow* w = model().current();
    const std::string what = "une saisie dans la fenêtre " + (w ? w->code : std::string("(aucune)"));
    // If another window waits in between, the kept answer stays until its own window waits again.
    if (kept_ && w && w->serial == kept_->window) {
        // The answer given as the field was left, once its exit is done: a
        // button's, so no control is current.
        flushLog();
        if (failure_)
            throw *failure_;
        model().current()->focus.clear();
        // The exchange empties kept_, so the following wait reads the script again.
        return std::exchange(kept_, std::nullopt)->code;
    }
    // A pending exit is dropped when its window is no longer the current one.
    if (exit_ && (!w || w->serial != exit_->window))
        exit_.reset();
    // take only ever sets this flag, so it has to be cleared before each call.
    leaving_ = false;
    const ScriptInstruction* i = take({Kind::Answer}, true, what);
    if (leaving_)
        return leaveField();
    if (i) {
        // Answering with the exit code itself already leaves the field, and "ESC" gives the entry
        // up, so neither triggers a separate exit.
        if (exit_ && i->value != exit_->code && i->value != "ESC") {
            kept_ = KeptAnswer{exit_->window, i->value};
            return leaveField();
        }
        exit_.reset();
        return i->value;
    }
    // At the end of the script a pending exit is dropped rather than returned.
    exit_.reset();
    afterEnd(what);
    return "ESC";
}

bool ScriptedRuntime::askYesNo(const std::string& question)
{
    const std::string what = "une réponse oui/non à \"" + question + "\"";
    if (const ScriptInstruction* i = take({Kind::Yes, Kind::No}, false, what))
        return i->kind == Kind::Yes;
    afterEnd(what);
    return true;
}

// The folder offered is ignored: the path comes from the script, and an empty string means no
// choice.
std::string ScriptedRuntime::choosePicture(const std::string&)
{
    const auto chemin = nextFile("le choix d'une image (ChangerLogo)");
    return chemin ? chemin->string() : std::string();
}

// Box, file, folder and preview requests share this pattern: take with entry off, then afterEnd,
// so defaults given here count towards the same limit as entry waits.
std::optional<int> ScriptedRuntime::nextBox(const std::string& what)
{
    if (const ScriptInstruction* i = take({Kind::Box}, false, what))
        return i->number;
    afterEnd(what);
    return std::nullopt;
}

std::optional<std::filesystem::path> ScriptedRuntime::nextFile(const std::string& what)
{
    if (const ScriptInstruction* i = take({Kind::File}, false, what))
        return script_.resolve(i->value);
    afterEnd(what);
    return std::nullopt;
}

std::optional<std::filesystem::path> ScriptedRuntime::nextFolder(const std::string& what)
{
    if (const ScriptInstruction* i = take({Kind::Folder}, false, what))
        return script_.resolve(i->value);
    afterEnd(what);
    return std::nullopt;
}

// Copies the instruction into a step, along with its line, which a caller can hand to mismatch if
// the step turns out not to fit.
std::optional<ScriptedRuntime::PreviewStep> ScriptedRuntime::nextPreview(const std::string& what)
{
    if (const ScriptInstruction* i = take({Kind::Preview}, false, what)) {
        PreviewStep step;
        step.action = i->name;
        step.page = i->number;
        step.line = i->line;
        // Only these two actions carry a file; for others a value in the script leaves the path
        // empty.
        if (!i->value.empty() && (i->name == "pdf" || i->name == "word"))
            step.path = script_.resolve(i->value);
        return step;
    }
    afterEnd(what);
    return std::nullopt;
}

void ScriptedRuntime::finish()
{
    flushLog();
    // A failure the program swallowed surfaces here, before the remaining instructions are looked
    // at.
    if (failure_)
        throw *failure_;
    while (const ScriptInstruction* i = pending()) {
        ++next_;
        // Only expectations may remain; a leftover answer or entry means the program ended earlier
        // than the script foresaw.
        if (!i->isExpect())
            fail(*i, "instruction non utilisée : la session s'est terminée avant");
        check(*i);
    }
}

ScriptedRuntime* activeScript()
{
    // The pointer form of dynamic_cast yields nullptr for another kind of runtime instead of
    // throwing.
    return dynamic_cast<ScriptedRuntime*>(&windowRuntime());
}
