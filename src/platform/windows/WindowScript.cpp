/*
 * Turns the text of a window script into a list of checked instructions without carrying any of
 * them out. readWindowScript loads the bytes and parseWindowScript cuts them into lines, sets the
 * switch declarations apart and hands each remaining line to lit. The form of the whole script is
 * checked first: one unreadable line raises WindowRuntimeStop through illisible and no script is
 * returned. Trimming works on views of the caller's text, and what an instruction keeps is copied
 * into its own strings.
 */
#include "platform/windows/WindowScript.h"

#include "platform/windows/WindowRuntime.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

using Kind = ScriptInstruction::Kind;

std::string_view sansBlancs(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The first word and what follows its blank, literally.
std::pair<std::string_view, std::string_view> motSuivant(std::string_view s)
{
    // Only a space ends the word, and only one is consumed: further blanks stay at the head of the
    // rest, which is how literal texts keep theirs.
    const size_t p = s.find(' ');
    if (p == std::string_view::npos)
        return {s, {}};
    return {s.substr(0, p), s.substr(p + 1)};
}

// Accepts a whole decimal number with blanks around it. "12x" fails because from_chars stops
// before the end, and a number too large for int fails through its error code. n may already be
// overwritten when the answer is false, so callers use it only after a true.
bool entier(std::string_view s, int& n)
{
    s = sansBlancs(s);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Never returns, which is why the branches of lit go on without a return after calling it. The
// line number goes both into the message and into the exception's ligne().
[[noreturn]] void illisible(const std::filesystem::path& file, int line, std::string_view texte, const std::string& why)
{
    throw WindowRuntimeStop(file.filename().string() + ", ligne " + std::to_string(line) + " (" + std::string(texte)
                                + ") : " + why,
                            line);
}

ScriptInstruction lit(const std::filesystem::path& file, int numero, std::string_view ligne)
{
    ScriptInstruction i{};
    i.line = numero;
    i.text = std::string(sansBlancs(ligne));
    // The line starts at its verb; values keep their blanks.
    std::string_view s = ligne;
    // Only the front is trimmed here: blanks at the end of the line may belong to a value, as in a
    // set whose text ends with spaces.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    const auto [verbe, reste] = motSuivant(s);
    const std::string_view arg = sansBlancs(reste);

    // Cuts at the first "=", so the value may hold others: "A=b=c" gives the name "A" and the
    // value "b=c". The name is trimmed and must not be empty; the value is kept as written and may
    // be empty.
    auto nomEgalValeur = [&](std::string_view texte) {
        const size_t egal = texte.find('=');
        if (egal == std::string_view::npos || sansBlancs(texte.substr(0, egal)).empty())
            illisible(file, numero, i.text, "NOM=VALEUR attendu");
        i.name = std::string(sansBlancs(texte.substr(0, egal)));
        i.value = std::string(texte.substr(egal + 1));
    };

    // "NAME,N": a list or table and a line or row number from 1.
    auto nomEtLigne = [&](std::string_view texte, const char* attendu) {
        const size_t virgule = texte.rfind(',');
        if (virgule == std::string_view::npos || sansBlancs(texte.substr(0, virgule)).empty()
            || !entier(texte.substr(virgule + 1), i.number) || i.number < 1)
            illisible(file, numero, i.text, attendu);
        i.name = std::string(sansBlancs(texte.substr(0, virgule)));
    };

    if (verbe == "set") {
        i.kind = Kind::Set;
        nomEgalValeur(reste);
        // "TABLE,ROW,COL": a cell of an editable table ("NAME,N" is a field
        // of a grid).
        const size_t v1 = i.name.find(',');
        const size_t v2 = v1 == std::string::npos ? v1 : i.name.find(',', v1 + 1);
        // Two commas in the name make it a cell: "set T,2,3=x" ends with name "T", number 2,
        // column "3" and value "x". A third comma is refused. The column stays text, since it may
        // be a name as well as a number.
        if (v2 != std::string::npos) {
            if (i.name.find(',', v2 + 1) != std::string::npos
                || !entier(std::string_view(i.name).substr(v1 + 1, v2 - v1 - 1), i.number) || i.number < 1
                || sansBlancs(std::string_view(i.name).substr(v2 + 1)).empty())
                illisible(file, numero, i.text, "TABLE,LIGNE,COLONNE=VALEUR attendu (lignes à partir de 1)");
            i.kind = Kind::SetCell;
            // The column must be taken before the next line shortens i.name, from which both are
            // cut.
            i.column = std::string(sansBlancs(std::string_view(i.name).substr(v2 + 1)));
            i.name = std::string(sansBlancs(std::string_view(i.name).substr(0, v1)));
        }
    } else if (verbe == "select") {
        i.kind = Kind::Select;
        nomEgalValeur(reste);
        // The trimmed copy serves to recognise "*", an empty choice and numbers. The "~" is looked
        // for in the untrimmed value, so it must directly follow the "=", and the blanks after it
        // belong to the text sought.
        const std::string_view choix = sansBlancs(i.value);
        if (!i.value.empty() && i.value[0] == '~') {
            i.contains = true;
            i.value.erase(0, 1);
        } else if (choix == "*") {
            i.all = true;
        } else if (choix.empty()) {
            // With several set and numbers left empty, the instruction means that no line is to be
            // selected.
            i.several = true; // none
        } else if (choix.find(',') != std::string_view::npos) {
            i.several = true;
            std::string_view liste = choix;
            // Takes one number per turn, in the order written: "3,1" stores 3 then 1, and a
            // repeated number is stored twice. An empty piece, as in "3,,1" or "3,", is not a
            // number and makes the line unreadable.
            while (true) {
                const size_t virgule = liste.find(',');
                int n = 0;
                if (!entier(liste.substr(0, virgule), n) || n < 1)
                    illisible(file, numero, i.text, "des numéros de ligne (à partir de 1) séparés par des virgules sont attendus");
                i.numbers.push_back(n);
                if (virgule == std::string_view::npos)
                    break;
                liste.remove_prefix(virgule + 1);
            }
        } else if (!entier(i.value, i.number) || i.number < 1) {
            illisible(file, numero, i.text, "un numéro de ligne (à partir de 1), N,M,..., *, ~TEXTE ou rien est attendu");
        }
    } else if (verbe == "delete") {
        i.kind = Kind::Delete;
        nomEtLigne(arg, "TABLE,LIGNE attendu (lignes à partir de 1)");
    } else if (verbe == "folder") {
        i.kind = Kind::Folder;
        i.value = std::string(arg);
        if (i.value.empty())
            illisible(file, numero, i.text, "chemin manquant");
    } else if (verbe == "answer") {
        i.kind = Kind::Answer;
        i.value = std::string(arg);
        if (i.value.empty())
            illisible(file, numero, i.text, "code de réponse manquant");
    } else if (verbe == "yes" || verbe == "no") {
        i.kind = verbe == "yes" ? Kind::Yes : Kind::No;
        if (!arg.empty())
            illisible(file, numero, i.text, "rien n'est attendu après " + std::string(verbe));
    } else if (verbe == "box") {
        i.kind = Kind::Box;
        if (!entier(arg, i.number) || i.number < 1 || i.number > 4)
            illisible(file, numero, i.text, "un bouton de 1 à 4 est attendu");
    } else if (verbe == "file") {
        i.kind = Kind::File;
        i.value = std::string(arg);
        if (i.value.empty())
            illisible(file, numero, i.text, "chemin manquant");
    } else if (verbe == "preview") {
        i.kind = Kind::Preview;
        // The path of pdf and word is whatever follows the action, so it may contain spaces.
        const auto [action, suite] = motSuivant(arg);
        i.name = std::string(action);
        i.value = std::string(sansBlancs(suite));
        if (i.name == "untick") {
            if (!entier(i.value, i.number) || i.number < 1)
                illisible(file, numero, i.text, "un numéro de page est attendu");
        } else if (i.name == "pdf" || i.name == "word") {
            // No path: the temporary document, opened with the desktop's program.
        } else if (i.name == "print" || i.name == "mail" || i.name == "close") {
            if (!i.value.empty())
                illisible(file, numero, i.text, "rien n'est attendu après " + i.name);
        } else {
            illisible(file, numero, i.text, "action inconnue (untick, pdf, word, print, mail, close)");
        }
    } else if (verbe == "expect") {
        // Starts from reste rather than the trimmed arg, because the expected value of a field,
        // message or line is literal down to its trailing blanks.
        const auto [quoi, suite] = motSuivant(reste);
        if (quoi == "window") {
            i.kind = Kind::ExpectWindow;
            i.name = std::string(sansBlancs(suite));
            if (i.name.empty())
                illisible(file, numero, i.text, "code de fenêtre manquant");
        } else if (quoi == "field") {
            i.kind = Kind::ExpectField;
            nomEgalValeur(suite);
        } else if (quoi == "message") {
            i.kind = Kind::ExpectMessage;
            i.value = std::string(suite);
            if (i.value.empty())
                illisible(file, numero, i.text, "texte manquant");
        } else if (quoi == "file") {
            i.kind = Kind::ExpectFile;
            i.value = std::string(sansBlancs(suite));
            if (i.value.empty())
                illisible(file, numero, i.text, "chemin manquant");
        } else if (quoi == "lines") {
            i.kind = Kind::ExpectLines;
            nomEgalValeur(suite);
            // Zero is accepted here, unlike for line and row numbers: a script may expect an empty
            // list.
            if (!entier(i.value, i.number) || i.number < 0)
                illisible(file, numero, i.text, "un nombre de lignes est attendu");
        } else if (quoi == "line") {
            i.kind = Kind::ExpectLine;
            const size_t egal = suite.find('=');
            if (egal == std::string_view::npos)
                illisible(file, numero, i.text, "NOM,N=TEXTE attendu");
            nomEtLigne(suite.substr(0, egal), "NOM,N=TEXTE attendu (lignes à partir de 1)");
            i.value = std::string(suite.substr(egal + 1));
            if (!i.value.empty() && i.value[0] == '~') {
                i.contains = true;
                i.value.erase(0, 1);
            }
        } else {
            illisible(file, numero, i.text, "expect window, field, message, file, lines ou line attendu");
        }
    } else {
        illisible(file, numero, i.text, "instruction inconnue");
    }
    return i;
}

} // namespace

std::filesystem::path WindowScript::resolve(const std::string& path) const
{
    // An absolute path is kept as it is; a relative one starts at the script's folder, not at the
    // working folder.
    const std::filesystem::path p(path);
    return p.is_absolute() ? p : file.parent_path() / p;
}

WindowScript parseWindowScript(std::string_view text, const std::filesystem::path& file)
{
    WindowScript script;
    script.file = file;
    int numero = 0;
    while (!text.empty()) {
        const size_t fin = text.find('\n');
        std::string_view ligne = text.substr(0, fin);
        // A last line without a line feed leaves text empty, which ends the loop.
        text = fin == std::string_view::npos ? std::string_view() : text.substr(fin + 1);
        // Blank and comment lines count too, so that the numbers in messages match those of the
        // script file.
        ++numero;
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.remove_suffix(1);
        // A UTF-8 byte order mark would otherwise stick to the first word and make its verb
        // unknown, or hide a leading "#".
        if (numero == 1 && ligne.substr(0, 3) == "\xEF\xBB\xBF")
            ligne.remove_prefix(3);
        const std::string_view utile = sansBlancs(ligne);
        if (utile.empty() || utile.front() == '#')
            continue;
        // Switch lines are not steps to play: they are gathered apart, so their position among the
        // instructions does not matter.
        if (const auto [verbe, reste] = motSuivant(utile); verbe == "switch") {
            if (sansBlancs(reste).empty())
                illisible(file, numero, utile, "nom du contrôle manquant");
            script.switches.emplace_back(sansBlancs(reste));
            continue;
        }
        // The untrimmed line is passed, since utile has already lost the trailing blanks that a
        // value may need.
        script.instructions.push_back(lit(file, numero, ligne));
    }
    return script;
}

WindowScript readWindowScript(const std::filesystem::path& file)
{
    // Read in binary, the bytes arrive unchanged on every platform; parseWindowScript removes the
    // carriage returns itself.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw WindowRuntimeStop("Impossible de lire le script " + file.string());
    std::ostringstream texte;
    texte << in.rdbuf();
    // Answers are resolved against the script's folder: made absolute here, a
    // script named relatively to the working folder never gives a relative path
    // to a chosen file or folder (which would then be stored as such).
    std::error_code erreur;
    const std::filesystem::path absolu = std::filesystem::absolute(file, erreur);
    return parseWindowScript(texte.str(), erreur ? file : absolu);
}

std::string describeInstruction(const WindowScript& script, const ScriptInstruction& instruction)
{
    return script.file.filename().string() + ", ligne " + std::to_string(instruction.line) + " ("
        + instruction.text + ")";
}
