#include "services/tables/HF.h"
#include "services/tables/HF_p.h"

#include "platform/hf/RecordLocks.h"
#include "platform/hf/TableStore.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/BoiteMessage.h"
#include "services/WinDev.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HFKeys.h"
#include "services/tables/TraiteEnreg.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

int32_t ContexteHF = 0;
// LectureSeule is defined with the dossier context (ContexteDossier.cpp).

namespace hfengine {

Engine& engine()
{
    static Engine e;
    return e;
}

// A data folder written the Windows way ("..\DONNEES\") as a native path.
std::string nativeFolder(const std::string& path)
{
    std::string folder = nativePath(path).string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The text as the storage receives it: at most 254 characters.
std::string runtimeText(const std::string& text)
{
    return NbCaracteres(text) >= 255 ? CoupeCaracteres(text, 254) : text;
}

// A value sought as the keys hold it: stored text, folded. An ASCII text
// shorter than the storage's cut is its own stored text, and folding raises
// its small letters alone.
std::string soughtKey(const std::string& value)
{
    if (value.size() >= 255 || !std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return foldKey(Utf8VersCp1252(runtimeText(value)));
    std::string folded(value);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

void showError(const std::string& message)
{
    ExecuteWinDev("ERREUR," + message);
}

std::string dossierCite(const std::string& dossier)
{
    return "dossier de données « " + dossier + " »";
}

bool sansPlace(const std::string& detail)
{
    return detail == hf::kDisquePlein || detail == hf::kFichierTropGrand;
}

std::string conseilSansPlace(const std::string& detail)
{
    return sansPlace(detail) ? " Libérez de la place sur ce disque, puis recommencez." : "";
}

void noteLogKept(Folder& folder, const std::string& dossier)
{
    const std::string cause = folder.store ? folder.store->logKept() : std::string();
    if (cause.empty() || folder.journalDit) {
        folder.journalDit = !cause.empty();
        return;
    }
    folder.journalDit = true;
    const std::string base = HFFichierBase;
    const bool plein = cause == hf::kDisquePlein;
    std::string message;
    // Only what was committed is in the log: a unit rolled back since is not.
    if (plein)
        message = "Le dossier de données « " + dossier
            + " » est plein : les modifications déjà enregistrées n'ont pas pu être reportées dans le fichier " + base + ".";
    else
        message = "Les modifications déjà enregistrées dans le dossier de données « " + dossier
            + " » n'ont pas pu être reportées dans le fichier " + base + " : " + cause + ".";
    message += " Elles sont en sécurité dans le fichier " + base + " accompagné du fichier " + base
        + "-wal, qui ne vont pas l'un sans l'autre : ne supprimez pas " + base
        + "-wal, et pour toute copie ou sauvegarde, copiez ces deux fichiers ensemble.";
    if (plein)
        message += " Libérez de la place sur ce disque : les modifications seront reportées dans " + base
            + " dès qu'il y en aura, à la prochaine modification enregistrée ou au prochain démarrage du logiciel.";
    else
        message += " Le logiciel les y reportera dès que possible, à la prochaine modification enregistrée ou au "
                   "prochain démarrage.";
    // In a box, whole.
    BoiteMessage("Erreur", message, BoutonsOk);
}

Folder* currentFolder()
{
    Engine& e = engine();
    if (e.folder.empty())
        return nullptr;
    if (!e.folderFound || e.folderFoundPath != e.folder) {
        e.folderFound = &e.folders[e.folder];
        e.folderFoundPath = e.folder;
    }
    Folder& f = *e.folderFound;
    if (!f.store && f.openError.empty()) {
        const std::filesystem::path dir(e.folder);
        std::string error;
        f.store = hf::openSqliteStore(dir / HFFichierBase, e.sharedFolders.count(e.folder) > 0, error);
        // Another connection: the marks taken on the former one tell nothing.
        f.opened = ++e.writeSerial;
        if (!f.store)
            f.openError = "Le fichier de données " + (dir / HFFichierBase).string()
                + " ne peut pas être ouvert : " + error + "."
                + (error == hf::kFichierEndommage
                       ? std::string(" Pour réparer : s'il a été copié sans le fichier ") + HFFichierBase
                           + "-wal qui l'accompagnait, remettez celui-ci à côté de lui ; sinon, remettez à sa place le "
                             "fichier "
                           + HFFichierBase + " d'une sauvegarde du dossier des données, avec son fichier " + HFFichierBase
                           + "-wal s'il en avait un ; en cas de doute, contactez le service technique."
                       : conseilSansPlace(error));
        if (!f.locks)
            f.locks = std::make_unique<hf::RecordLocks>(dir / HFFichierVerrous);
        noteLogKept(f, e.folder);
    }
    if (!f.store) {
        if (!f.errorShown) {
            f.errorShown = true;
            // In a box, whole.
            BoiteMessage("Erreur", f.openError, BoutonsOk);
        }
        return nullptr;
    }
    return &f;
}

std::string physicalName(const TableLayout& t)
{
    const auto it = engine().physicalNames.find(t.name);
    return it == engine().physicalNames.end() ? t.name : it->second;
}

const hf::TableSpec& tableSpec(const TableLayout& t, const std::string& physical)
{
    auto& specs = engine().specs;
    auto it = specs.find(physical);
    if (it == specs.end())
        it = specs.emplace(physical, buildTableSpec(t, physical)).first;
    return it->second;
}

Cursor& cursorOf(const TableLayout& t)
{
    return engine().cursors[t.name];
}

void setPosition(Cursor& c, const hf::Row& row)
{
    c.positioned = true;
    c.atEnd = false;
    c.current = true;
    c.number = row.number;
    c.keys = row.keys;
}

void setOut(Cursor& c)
{
    c.positioned = true;
    c.atEnd = true;
    c.current = false;
}

// A failed read finds nothing. Outside a unit of work it is said once per
// folder; inside one it fails the unit (unitReadFailed).
void readFailed(Folder& f, const std::string& physical, const std::string& cause)
{
    if (engine().unitDepth > 0) {
        unitReadFailed(physical, cause);
        return;
    }
    if (!f.errorShown) {
        f.errorShown = true;
        showError("Lecture impossible dans le " + dossierCite(engine().folder) + " : " + cause + ".");
    }
}

void readFailed(Folder& f, const std::string& physical)
{
    readFailed(f, physical, f.store->readError());
}

struct Target {
    const TableLayout* layout = nullptr;
    Folder* folder = nullptr;
    const hf::TableSpec* schema = nullptr;
    std::string physical;
    TableReads* memo = nullptr; // while a MemoLecturesHF lives
};

// The table behind a logical name, ready for reading (false: nothing to read).
bool readTarget(const std::string& table, Target& target, bool lock)
{
    target.layout = findTableLayout(table);
    if (!target.layout)
        return false;
    target.folder = currentFolder();
    if (!target.folder)
        return false;
    Engine& e = engine();
    const Engine::LayoutFound* found = nullptr;
    for (const Engine::LayoutFound& f : e.layoutFound)
        if (f.layout == target.layout) {
            found = &f;
            break;
        }
    if (!found) {
        Engine::LayoutFound& f = e.layoutFound[e.layoutNext++ % e.layoutFound.size()];
        f.layout = target.layout;
        f.physical = physicalName(*target.layout);
        f.schema = &tableSpec(*target.layout, f.physical);
        found = &f;
    }
    target.physical = found->physical;
    target.schema = found->schema;
    // A locked read sees the file as it is now.
    if (e.memoDepth > 0 && !lock) {
        followOtherProcesses(*target.folder);
        target.memo = &memoTable(target.physical);
        // A table found missing stays missing for the memory's reads.
        if (target.memo->absent)
            return false;
    }
    std::string error;
    if (target.folder->store->prepareTable(*target.schema, false, error))
        return true;
    if (target.memo && error == hf::kTableAbsente)
        target.memo->absent = true;
    // A table missing is nothing to read; one that cannot be looked at is a
    // failed read.
    if (error != hf::kTableAbsente && e.unitDepth > 0)
        readFailed(*target.folder, target.physical, error);
    return false;
}

int keyIndex(const TableLayout& t, const std::string& key)
{
    const SearchKey* k = t.searchKey(key);
    if (!k)
        return -1;
    return static_cast<int>(k - t.searchKeys.data());
}

enum class ReadKind { Seek,
                      First,
                      Last,
                      Next,
                      Number };

// One read; fills the buffer and the cursor when a record is found.
// `lock`: take the record's lock first; held elsewhere sets HDejaBloque and
// leaves the buffer as it was.
void read(const std::string& table, ReadKind kind, const std::string& key, const std::string& value,
          int64_t number, bool lock)
{
    Engine& e = engine();
    e.enDehors = true;
    e.dejaBloque = false;
    e.numEnr = 0;
    e.answered = {};
    e.kept = {};
    e.layout = nullptr;
    e.unchanged = false;
    Target t;
    const bool reachable = readTarget(table, t, lock);
    Cursor* cursor = t.layout ? &cursorOf(*t.layout) : nullptr;
    const int k = t.layout ? keyIndex(*t.layout, key) : -1;
    if (!reachable || (kind != ReadKind::Number && k < 0)) {
        if (cursor)
            setOut(*cursor);
        return;
    }
    SpareRow spare;
    hf::Row& lu = spare.row;
    const hf::Row* found = &lu;
    hf::Outcome outcome = hf::Outcome::NotFound;
    const std::vector<uint8_t>* image = nullptr; // the buffer as a read of the row found left it
    hf::TableStore& store = *t.folder->store;
    if (lock)
        store.releaseReads(); // a locked read sees the latest rows, not an open walk's snapshot
    switch (kind) {
    case ReadKind::Seek:
        if (lock)
            outcome = store.seek(*t.schema, k, soughtKey(value), lu);
        else
            outcome = seekRemembered(store, t.memo, *t.schema, k, soughtKey(value), lu, found);
        break;
    case ReadKind::First: outcome = store.first(*t.schema, k, lu); break;
    case ReadKind::Last: outcome = store.last(*t.schema, k, lu); break;
    case ReadKind::Number:
        if (t.memo) {
            // A row just read otherwise.
            const auto& recent = t.memo->recent;
            const auto r = std::find_if(recent.rbegin(), recent.rend(), [&](const RecentRow& x) { return x.row.number == number; });
            if (r != recent.rend()) {
                found = &r->row;
                image = &r->image;
                outcome = hf::Outcome::Found;
                break;
            }
            // A row a remembered seek found.
            const auto& seeks = t.memo->seeks;
            const auto s = std::find_if(seeks.begin(), seeks.end(), [&](const auto& x) {
                return x.second.outcome == hf::Outcome::Found && x.second.row.number == number;
            });
            if (s != seeks.end()) {
                found = &s->second.row;
                image = &s->second.image;
                outcome = hf::Outcome::Found;
                break;
            }
        }
        outcome = store.byNumber(*t.schema, number, lu);
        break;
    case ReadKind::Next:
        if (cursor->positioned && cursor->atEnd)
            break; // past the end, HLitSuivant stays out
        if (!cursor->positioned || cursor->keys.size() <= static_cast<size_t>(k))
            outcome = store.first(*t.schema, k, lu);
        else
            outcome = store.next(*t.schema, k, cursor->keys[static_cast<size_t>(k)], cursor->number, lu);
        break;
    }
    if (outcome == hf::Outcome::Failed)
        readFailed(*t.folder, t.physical);
    if (outcome != hf::Outcome::Found) {
        setOut(*cursor);
        return;
    }
    const hf::Row& row = *found;
    if (lock && !t.folder->locks->tryLock(t.physical, row.number)) {
        e.answered = {};
        e.enDehors = false;
        e.dejaBloque = true;
        cursor->current = false; // a change must not fall on the record read before
        return;
    }
    if (lock)
        t.folder->held.emplace(t.physical, row.number);
    RecordBuffer& buffer = *recordBuffer(t.layout->name);
    if (const RememberedSeek* answered = e.answered.get(e.memoEpoch))
        image = &answered->image;
    if (image && image->size() == buffer.size()) {
        // The buffer as a read of this row left it: a read and its hook write
        // bytes that follow from the row alone (OctetsLaissesParLecture), so
        // unpacking would give these bytes again.
        if (std::equal(image->begin(), image->end(), buffer.data())) {
            e.unchanged = true;
        } else {
            // The bytes a read leaves alone stay as the buffer holds them.
            const std::vector<size_t>& alone = leftAloneByRead(*t.layout);
            uint8_t* bytes = buffer.data();
            thread_local std::vector<uint8_t> kept;
            kept.clear();
            for (const size_t i : alone)
                kept.push_back(bytes[i]);
            std::copy(image->begin(), image->end(), bytes);
            for (size_t k = 0; k < kept.size(); ++k)
                bytes[alone[k]] = kept[k];
            e.unchanged = true;
        }
    }
    if (!e.unchanged)
        unpackRow(*t.layout, row, buffer);
    setPosition(*cursor, row);
    e.enDehors = false;
    e.numEnr = row.number;
    e.layout = t.layout;
    if (t.memo && !lock && found == &lu) {
        RecentRow& kept = remember(*t.memo, lu);
        e.kept = {&kept, e.memoEpoch};
    }
}

void readWithHook(const std::string& table, const char* operation, ReadKind kind, const std::string& key,
                  const std::string& value, int64_t number, bool lock)
{
    read(table, kind, key, value, number, lock);
    Engine& e = engine();
    // A buffer that already held the row read stays as the hook left it.
    if (!e.unchanged) {
        TraiteEnreg(table, operation, e.enDehors);
        // The hook reads no table: the memory is as the read left it.
        if (!e.enDehors)
            if (RecordBuffer* b = recordBuffer(table)) {
                // A row kept for later reads keeps the bytes it gave.
                if (RememberedSeek* answered = e.answered.get(e.memoEpoch))
                    answered->image.assign(b->data(), b->data() + b->size());
                else if (RecentRow* kept = e.kept.get(e.memoEpoch))
                    kept->image.assign(b->data(), b->data() + b->size());
            }
    }
    e.answered = {};
    e.kept = {};
    e.layout = nullptr;
    e.unchanged = false;
}

void releaseLocks(Folder& f, const std::string* physical)
{
    for (auto it = f.held.begin(); it != f.held.end();) {
        // The station lock lasts as long as the process.
        const bool station = it->first == "REPFIC" && it->second == 1;
        if (!station && (!physical || it->first == *physical)) {
            f.locks->unlock(it->first, it->second);
            it = f.held.erase(it);
        } else {
            ++it;
        }
    }
}

// HCreation (`anew`: emptied, numbers from 1) and HCreationSiInexistant.
void createTable(const std::string& table, bool anew)
{
    const TableLayout* layout = findTableLayout(table);
    Folder* f = layout ? currentFolder() : nullptr;
    if (!f)
        return;
    const std::string physical = physicalName(*layout);
    const hf::TableSpec& schema = tableSpec(*layout, physical);
    std::string error;
    forgetReads(&physical);
    noteWrite(*f, physical, nullptr, 0);
    const bool ok = joinUnit(*f, error)
        && (anew ? f->store->recreateTable(schema, error) : f->store->prepareTable(schema, true, error));
    if (!ok)
        showError("Impossible de créer la table " + physical + " : " + error + ".");
    if (anew)
        engine().cursors.erase(layout->name);
}

} // namespace hfengine

using namespace hfengine;

bool InitContexteHF()
{
    ContexteHF = 1;
    DecritFichiers();
    ExecuteWinDev("HFCTX");
    // The window side works on this process's tables: sharing cannot fail once
    // every table is described.
    if (catalogueTables().size() != 103) {
        ExecuteWinDev("Erreur,Erreur d'initialisation du contexte HF");
        return false;
    }
    if (HOuvreAnalyse("..\\HSF\\dedeve.wdd", "", "", "", "") == 0) {
        ExecuteWinDev("Erreur,Erreur d'ouverture de l'analyse");
        return false;
    }
    return true;
}

void DecritFichiers()
{
    // The descriptions are the catalogue; building it ties every buffer to its layout.
    for (const TableLayout& t : catalogueTables())
        recordBuffer(t.name)->layout();
}

void HLitRecherche(const std::string& table, const std::string& cle, const std::string& valeur)
{
    readWithHook(table, "HLITRECHERCHE", ReadKind::Seek, cle, valeur, 0, false);
}

void HLitRechercheBloque(const std::string& table, const std::string& cle, const std::string& valeur)
{
    readWithHook(table, "HLITRECHERCHEBLOQUE", ReadKind::Seek, cle, valeur, 0, true);
}

void HLitPremier(const std::string& table, const std::string& cle)
{
    readWithHook(table, "HLITPREMIER", ReadKind::First, cle, {}, 0, false);
}

void HLitDernier(const std::string& table, const std::string& cle)
{
    readWithHook(table, "HLITDERNIER", ReadKind::Last, cle, {}, 0, false);
}

void HLitSuivant(const std::string& table, const std::string& cle)
{
    readWithHook(table, "HLITSUIVANT", ReadKind::Next, cle, {}, 0, false);
}

void HLit(const std::string& table, int32_t numero)
{
    readWithHook(table, "HLIT", ReadKind::Number, {}, {}, numero, false);
}

namespace {

// The table ready for a read of the fields `rubriques`, and their columns.
bool cibleRubriques(const std::string& table, const std::vector<int>& rubriques, Target& t, std::vector<int>& colonnes)
{
    if (!readTarget(table, t, false))
        return false;
    colonnes = valueIndexes(*t.layout, rubriques);
    return true;
}

// The row's fields into the buffer, and the key texts built as a read's hook builds them.
void litRubriques(const Target& t, const hf::Row& row, const std::vector<int>& rubriques, const std::vector<int>& colonnes,
                  bool cles = true)
{
    unpackFields(*t.layout, row, rubriques, colonnes, *recordBuffer(t.layout->name));
    if (cles)
        TraiteEnreg(t.layout->name, "HLIT", false);
}

} // namespace

bool HParcourtRubriques(const std::string& table, const std::string& cle, const std::string& valeur,
                        const std::vector<int>& rubriques, const std::function<bool(int32_t numero)>& lis, bool cles)
{
    Target t;
    std::vector<int> colonnes;
    if (!cibleRubriques(table, rubriques, t, colonnes))
        return true;
    const int k = keyIndex(*t.layout, cle);
    if (k < 0)
        return true;
    const auto chaque = [&](const hf::Row& row) {
        litRubriques(t, row, rubriques, colonnes, cles);
        return lis(static_cast<int32_t>(row.number));
    };
    // By reference: the function object holds it without an allocation.
    const hf::Outcome outcome = t.folder->store->walkColumns(*t.schema, k, soughtKey(valeur), colonnes, std::ref(chaque));
    if (outcome == hf::Outcome::Failed) {
        readFailed(*t.folder, t.physical);
        return false;
    }
    return true;
}

bool HParcourtRubriquesPuisPositionne(const std::string& table, const std::string& cle, const std::string& valeur,
                                      const std::vector<int>& rubriques,
                                      const std::function<bool(int32_t numero)>& lis)
{
    int32_t refuse = 0;
    const auto chaque = [&](int32_t numero) {
        if (lis(numero))
            return true;
        refuse = numero;
        return false;
    };
    const bool lu = HParcourtRubriques(table, cle, valeur, rubriques, std::ref(chaque));
    if (refuse != 0) {
        readWithHook(table, "HLITSUIVANT", ReadKind::Number, {}, {}, refuse, false);
    } else {
        // Past the end, HLitSuivant finds nothing without reading the file.
        if (const TableLayout* layout = findTableLayout(table))
            setOut(cursorOf(*layout));
        readWithHook(table, "HLITSUIVANT", ReadKind::Next, cle, {}, 0, false);
    }
    return lu;
}

void HLitRubriques(const std::string& table, int32_t numero, const std::vector<int>& rubriques)
{
    Engine& e = engine();
    e.enDehors = true;
    Target t;
    std::vector<int> colonnes;
    if (!cibleRubriques(table, rubriques, t, colonnes))
        return;
    SpareRow spare;
    const hf::Outcome outcome = t.folder->store->byNumberColumns(*t.schema, numero, colonnes, spare.row);
    if (outcome == hf::Outcome::Failed)
        readFailed(*t.folder, t.physical);
    if (outcome != hf::Outcome::Found)
        return;
    litRubriques(t, spare.row, rubriques, colonnes);
    e.enDehors = false;
}

void HLitBloque(const std::string& table, int32_t numero)
{
    read(table, ReadKind::Number, {}, {}, numero, true);
}

void HAjoute(const std::string& table)
{
    TraiteEnreg(table, "HAJOUTE", HEnDehors());
    write(table, WriteKind::Add);
    TraiteEnreg(table, "HAJOUTE", HEnDehors());
}

void HModifie(const std::string& table)
{
    TraiteEnreg(table, "HMODIFIE", HEnDehors());
    write(table, WriteKind::Change);
    TraiteEnreg(table, "HMODIFIE", HEnDehors());
}

void HModifieRubriques(const std::string& table, int32_t numero, const std::vector<int>& rubriques)
{
    TraiteEnreg(table, "HMODIFIE", HEnDehors());
    writeFields(table, numero, rubriques);
    TraiteEnreg(table, "HMODIFIE", HEnDehors());
}

void HSupprime(const std::string& table)
{
    write(table, WriteKind::Delete);
    TraiteEnreg(table, "HSUPPRIME", HEnDehors());
}

void HRaz(const std::string& table)
{
    if (RecordBuffer* b = recordBuffer(table))
        b->clear();
}

void HFerme(const std::string& table)
{
    Engine& e = engine();
    const std::string name = normaliseTableName(table);
    for (auto& [path, f] : e.folders)
        if (f.store)
            f.store->releaseReads();
    if (name.empty()) {
        e.cursors.clear();
        for (auto& [path, f] : e.folders)
            if (f.locks)
                releaseLocks(f, nullptr);
        return;
    }
    const TableLayout* layout = findTableLayout(name);
    if (!layout)
        return;
    e.cursors.erase(layout->name);
    const std::string physical = physicalName(*layout);
    for (auto& [path, f] : e.folders)
        if (f.locks)
            releaseLocks(f, &physical);
}

void HCreation(const std::string& table)
{
    createTable(table, true);
}

void HCreationSiInexistant(const std::string& table)
{
    createTable(table, false);
}

void HSubstRep(const std::string& /*ancien*/, const std::string& nouveau)
{
    Engine& e = engine();
    const std::string folder = nouveau == "?" ? std::string() : nativeFolder(nouveau);
    if (folder != e.folder)
        e.cursors.clear();
    e.folder = folder;
    // A folder that could not be opened is tried again when chosen again.
    if (!folder.empty()) {
        Folder& f = e.folders[folder];
        if (!f.store) {
            f.openError.clear();
            f.errorShown = false;
        }
    }
}

void HSubstNom(const std::string& logique, const std::string& physique)
{
    const TableLayout* layout = findTableLayout(logique);
    if (!layout)
        return;
    // Only the table's own file or its user copy: the name becomes an SQL table name.
    const std::string physical = normaliseTableName(physique);
    if (physical != layout->name && physical != layout->name + "_U")
        return;
    Engine& e = engine();
    forgetMemo(nullptr);
    if (physical == layout->name)
        e.physicalNames.erase(layout->name);
    else
        e.physicalNames[layout->name] = physical;
    for (Engine::LayoutFound& f : e.layoutFound)
        f.layout = nullptr;
    e.cursors.erase(layout->name);
}

int32_t HOuvreAnalyse(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&)
{
    // The catalogue stands for the analysis: every table described, buffers sized.
    for (const TableLayout& t : catalogueTables()) {
        const RecordBuffer* b = recordBuffer(t.name);
        if (!b || static_cast<int>(b->size()) != t.bufferBytes)
            return 0;
    }
    return 1;
}

void HSecurite(int16_t) { }
void HSetErrIgnore(bool) { }
void HGereDoublonNon() { }
void HGereTrsNon() { }
void HGereJnlNon() { }

bool HEnDehors()
{
    return engine().enDehors;
}

bool HDejaBloque()
{
    return engine().dejaBloque;
}

std::string HErreurOuverture()
{
    if (engine().folder.empty() || hfengine::currentFolder())
        return {};
    return engine().folders[engine().folder].openError;
}

std::string HProblemeVerrous()
{
    const hfengine::Folder* f = hfengine::currentFolder();
    return f && f->locks ? f->locks->problem() : std::string();
}

int32_t HNumEnr()
{
    return static_cast<int32_t>(engine().numEnr);
}

void HFTermineCTX()
{
    Engine& e = engine();
    // Closing the databases rolls back a unit left open.
    e.unitDepth = 0;
    e.unitFolders.clear();
    e.cursors.clear();
    forgetReads(nullptr);
    for (auto& [path, f] : e.folders)
        f.store.reset(); // locks stay with the process
    ContexteHF = 0;
}
std::string hfDataFolder()
{
    return engine().folder;
}

uint64_t hfReadSteps()
{
    const hfengine::Folder* f = hfengine::currentFolder();
    return f && f->store ? f->store->readSteps() : 0;
}

void hfSetSharedFolder(const std::string& folder)
{
    engine().sharedFolders.insert(nativeFolder(folder));
}

bool hfCheckpoint()
{
    Engine& e = engine();
    if (e.unitDepth > 0)
        return false;
    bool vide = true;
    for (auto& [path, f] : e.folders)
        if (f.store) {
            vide = f.store->checkpoint() && vide;
            noteLogKept(f, path);
        }
    return vide;
}
