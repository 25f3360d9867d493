#include "services/tables/HF_p.h"

#include "services/BoiteMessage.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HFKeys.h"

#include <algorithm>

namespace hfengine {

// The study's print options (OPTIMP) are the choices the study's wizard
// hands to its print, as the exchange rows are, not the company's data: a
// read-only company's print reads back the choices just made.
bool writableWhileReadOnly(const std::string& table)
{
    const std::string name = normaliseTableName(table);
    return name == "INTERFA" || name == "CLIPART" || name == "DOSSIER" || name == "DOSENT" || name == "OPTIMP";
}

void noteWrite(Folder& folder, const std::string& physical, const std::vector<bool>* changed, size_t columns)
{
    ++engine().unitWrites;
    const uint64_t serial = ++engine().writeSerial;
    Folder::TableWrites& w = folder.writes[physical];
    if (!changed) {
        w.rows = serial;
        return;
    }
    if (w.columns.size() < columns)
        w.columns.resize(columns, 0);
    for (size_t i = 0; i < changed->size(); ++i)
        if ((*changed)[i]) {
            if (i < columns)
                w.columns[i] = serial;
            else
                w.rows = serial; // a key: the record moves in its order
        }
}

// Rolls back every folder of the unit. The records read or added in it may
// be gone: a change or delete needs a new read.
void rollbackUnit()
{
    Engine& e = engine();
    if (e.unitDepth == 0)
        e.unitFailed = e.unitCancelled = false;
    for (const std::string& path : e.unitFolders) {
        const auto it = e.folders.find(path);
        if (it != e.folders.end() && it->second.store) {
            it->second.store->rollback();
            it->second.rolledBack = ++e.writeSerial;
        }
    }
    e.unitFolders.clear();
    forgetReads(nullptr);
    for (auto& [name, cursor] : e.cursors)
        cursor.current = false;
}

// Says a failure, but a full disk once only until a write is kept again:
// a whole valuation, the menu's writes after it, would say it each time.
// A want of room is said in a box, as the other full-disk messages.
// While an EchecsEcritureHF lives, the failure is kept for it instead.
void showWriteError(const std::string& dossier, const std::string& message, const std::string& detail)
{
    Engine& e = engine();
    const bool plein = sansPlace(detail);
    e.lastFailure = EchecEcritureHF{dossier, detail, message, plein};
    const auto f = e.folders.find(dossier);
    if (!e.silenced.empty()) {
        for (std::optional<EchecEcritureHF>* premier : e.silenced)
            if (!*premier)
                *premier = e.lastFailure;
        // Its holder says it: a full disk counts as said.
        if (plein && f != e.folders.end())
            f->second.pleinDit = true;
        return;
    }
    if (!plein) {
        showError(message);
        return;
    }
    if (f != e.folders.end()) {
        if (f->second.pleinDit)
            return;
        f->second.pleinDit = true;
    }
    BoiteMessage("Erreur", message, BoutonsOk);
}

void writeFailed(const std::string& table, const std::string& what, const std::string& detail)
{
    Engine& e = engine();
    e.writeStatus = HFWriteStatus::Failed;
    e.lastError = what + " dans la table " + normaliseTableName(table) + (e.folder.empty() ? "" : " du " + dossierCite(e.folder))
        + (detail.empty() ? "" : " : " + detail);
    if (e.lastError.back() != '.')
        e.lastError += '.'; // a detail may be whole sentences (the folder's opening)
    if (e.unitDepth > 0 && !e.unitFailed) {
        rollbackUnit();
        e.unitFailed = true;
        e.lastError += " Toutes les modifications de l'opération en cours sont annulées.";
    }
    e.lastError += conseilSansPlace(detail);
    showWriteError(e.folder, e.lastError, detail);
}

// What a unit's failure says: the folder, the cause (`ou`: where it met
// it) and what to do.
std::string unitFailure(const std::string& dossier, const std::string& cause, const std::string& ou = {})
{
    return "Les modifications n'ont pas pu être enregistrées dans le " + dossierCite(dossier) + " : " + cause + ou
        + ". Toutes les modifications de l'opération en cours sont annulées." + conseilSansPlace(cause);
}

// The unit rolled back and failed, said once.
void failUnit(const std::string& dossier, const std::string& message, const std::string& cause)
{
    Engine& e = engine();
    rollbackUnit();
    e.unitFailed = true;
    showWriteError(dossier, message, cause);
}

void unitReadFailed(const std::string& physical, const std::string& cause)
{
    Engine& e = engine();
    // The unit rolled back already: said when it failed.
    if (e.unitFailed)
        return;
    const std::string dossier = e.folder;
    const std::string message = sansPlace(cause)
        ? unitFailure(dossier, cause, " (à la lecture de la table " + physical + ")")
        : "Lecture impossible dans la table " + physical + " du " + dossierCite(dossier) + " : " + cause
            + ". Toutes les modifications de l'opération en cours sont annulées.";
    failUnit(dossier, message, cause);
}

// A folder of the unit whose storage has ended the unit's transaction on
// its own (a failed statement it rolled back whole): null when none.
const std::string* unitLostIn()
{
    Engine& e = engine();
    for (const std::string& path : e.unitFolders) {
        const auto it = e.folders.find(path);
        if (it != e.folders.end() && it->second.store && !it->second.store->inTransaction())
            return &path;
    }
    return nullptr;
}

constexpr const char* kUniteInterrompue = "une erreur du fichier de données a interrompu l'opération";

// Inside a unit, the folder's database joins it before its first change.
bool joinUnit(Folder& folder, std::string& error)
{
    Engine& e = engine();
    if (e.unitDepth == 0 || folder.store->inTransaction())
        return true;
    if (std::find(e.unitFolders.begin(), e.unitFolders.end(), e.folder) != e.unitFolders.end()) {
        error = kUniteInterrompue;
        return false;
    }
    if (!folder.store->begin(error))
        return false;
    e.unitFolders.push_back(e.folder);
    if (folder.markedUnit == e.unitSerial) {
        // Taken before any write of the unit: nobody else can commit now.
        folder.joinedUnit = e.unitSerial;
        folder.versionAtJoin = folder.store->dataVersion();
    }
    return true;
}

// The checks every write makes first: read-only mode, the table, the current
// record (`needsCurrent`), the folder, a unit that failed already. False when
// the write stops there, its status set.
bool writeAllowed(const std::string& table, const char* what, bool needsCurrent, const TableLayout*& layout,
                  Folder*& folder)
{
    Engine& e = engine();
    e.lastError.clear();
    e.writeStatus = HFWriteStatus::Done;
    e.dejaBloque = false;
    layout = findTableLayout(table);
    // A read-only company writes its private copies only.
    std::string copie;
    if (LectureSeule && !writableWhileReadOnly(table)) {
        const PrivateCopies* copies = layout ? privateCopiesOf(physicalName(*layout)) : nullptr;
        if (!copies) {
            e.writeStatus = HFWriteStatus::SkippedReadOnly;
            return false;
        }
        copie = physicalName(*layout);
        if (const auto erreur = copies->errors.find(copie); erreur != copies->errors.end()) {
            writeFailed(table, what, erreur->second);
            return false;
        }
    }
    if (!layout) {
        writeFailed(table, what, "table inconnue");
        return false;
    }
    if (needsCurrent && !cursorOf(*layout).current) {
        e.writeStatus = HFWriteStatus::NoCurrentRecord;
        return false;
    }
    if (e.folder.empty()) {
        writeFailed(table, what, "aucun dossier de données n'est choisi");
        return false;
    }
    folder = currentFolder();
    if (!folder) {
        writeFailed(table, what, e.folders[e.folder].openError);
        return false;
    }
    // The copy gone (the database opened again): the write would reach the file.
    if (!copie.empty() && !folder->store->privatelyCopied(copie)) {
        writeFailed(table, what,
                    "la société est en lecture seule et la copie de la table " + copie + " où vont ses calculs n'existe plus");
        return false;
    }
    if (e.unitDepth > 0 && e.unitFailed) {
        // Refused quietly: the failure that cancelled the unit was shown.
        e.writeStatus = HFWriteStatus::Failed;
        e.lastError = std::string(what) + " dans la table " + normaliseTableName(table)
            + " : l'opération en cours a été annulée.";
        return false;
    }
    return true;
}

// A write the read-only filter skipped: counted when it would have changed
// the file. A change is compared with the stored row (one read); a change
// without a current record would have stored nothing.
void noteReadOnlyRefusal(const TableLayout* layout, WriteKind kind)
{
    Engine& e = engine();
    if (kind == WriteKind::Change && layout) {
        const Cursor& cursor = cursorOf(*layout);
        if (!cursor.current)
            return;
        if (Folder* folder = currentFolder()) {
            SpareRow stored;
            SpareRow row;
            std::vector<bool> changed;
            if (folder->store->byNumber(tableSpec(*layout, physicalName(*layout)), cursor.number, stored.row)
                == hf::Outcome::Found) {
                packRowFrom(*layout, *recordBuffer(layout->name), stored.row, row.row, changed);
                if (!changed.empty() && std::find(changed.begin(), changed.end(), true) == changed.end())
                    return;
            }
        }
    }
    ++e.readOnlyRefusals;
}

void write(const std::string& table, WriteKind kind)
{
    Engine& e = engine();
    const char* what = kind == WriteKind::Add ? "Impossible d'ajouter l'enregistrement"
        : kind == WriteKind::Change           ? "Impossible de modifier l'enregistrement"
                                              : "Impossible de supprimer l'enregistrement";
    const TableLayout* layout = nullptr;
    Folder* folder = nullptr;
    if (!writeAllowed(table, what, kind != WriteKind::Add, layout, folder)) {
        if (e.writeStatus == HFWriteStatus::SkippedReadOnly)
            noteReadOnlyRefusal(layout, kind);
        return;
    }
    Cursor& cursor = cursorOf(*layout);
    const std::string physical = physicalName(*layout);
    const hf::TableSpec& schema = tableSpec(*layout, physical);
    SpareRow spare;
    hf::Row& row = spare.row;
    row.number = 0;
    std::vector<bool> changed;
    if (kind == WriteKind::Change) {
        if (const hf::Row* held = heldRow(physical, cursor.number))
            packRowFrom(*layout, *recordBuffer(layout->name), *held, row, changed);
        else
            packRow(*layout, *recordBuffer(layout->name), row);
        row.number = cursor.number;
    } else if (kind == WriteKind::Add) {
        packRow(*layout, *recordBuffer(layout->name), row);
    }
    std::string error;
    forgetWrite(physical, kind == WriteKind::Add ? 0 : cursor.number);
    noteWrite(*folder, physical, kind == WriteKind::Change && !changed.empty() ? &changed : nullptr, schema.columns.size());
    if (!joinUnit(*folder, error) || !folder->store->prepareTable(schema, true, error)) {
        writeFailed(table, what, error);
        return;
    }
    bool ok = false;
    if (kind == WriteKind::Delete) {
        ok = folder->store->remove(schema, cursor.number, error);
        if (ok)
            cursor.current = false; // the walk goes on from its key position
    } else {
        if (kind == WriteKind::Add)
            ok = folder->store->insert(schema, row, row.number, error);
        else if (changed.empty())
            ok = folder->store->update(schema, row, error);
        else
            ok = folder->store->updateColumns(schema, row, changed, error);
        if (ok)
            setPosition(cursor, row);
    }
    if (!ok) {
        writeFailed(table, what, error);
        return;
    }
    e.enDehors = false;
    e.numEnr = row.number ? row.number : cursor.number;
    if (e.unitDepth == 0) {
        ownChangesSeen(*folder);
        folder->pleinDit = false;
        noteLogKept(*folder, e.folder);
    }
    // The row written is the row the file now holds.
    if (e.memoDepth > 0 && kind != WriteKind::Delete)
        remember(memoTable(physical), row);
}

void writeFields(const std::string& table, int64_t number, const std::vector<int>& fields)
{
    Engine& e = engine();
    const char* what = "Impossible de modifier l'enregistrement";
    const TableLayout* layout = nullptr;
    Folder* folder = nullptr;
    if (!writeAllowed(table, what, false, layout, folder)) {
        if (e.writeStatus == HFWriteStatus::SkippedReadOnly)
            ++e.readOnlyRefusals;
        return;
    }
    const std::string physical = physicalName(*layout);
    const hf::TableSpec& schema = tableSpec(*layout, physical);
    const RecordBuffer& buffer = *recordBuffer(layout->name);
    // The row has a value for every column, only the fields' are marked:
    // the other columns are not written.
    SpareRow spare;
    hf::Row& row = spare.row;
    row.number = number;
    row.values.resize(schema.columns.size());
    row.keys.resize(schema.keyColumns.size());
    std::vector<bool> changed(row.values.size() + row.keys.size(), false);
    for (const int field : fields) {
        const int i = valueIndex(*layout, field);
        if (i < 0 || static_cast<size_t>(i) >= row.values.size() || fieldInKey(*layout, field)) {
            writeFailed(table, what, "la rubrique " + std::to_string(field) + " ne peut pas être écrite seule");
            return;
        }
        row.values[static_cast<size_t>(i)] = packField(*layout, buffer, field);
        changed[static_cast<size_t>(i)] = true;
    }
    std::string error;
    forgetWrite(physical, number);
    noteWrite(*folder, physical, &changed, schema.columns.size());
    if (!joinUnit(*folder, error) || !folder->store->prepareTable(schema, true, error)
        || !folder->store->updateColumns(schema, row, changed, error)) {
        writeFailed(table, what, error);
        return;
    }
    e.enDehors = false;
    e.numEnr = number;
    if (e.unitDepth == 0) {
        ownChangesSeen(*folder);
        folder->pleinDit = false;
        noteLogKept(*folder, e.folder);
    }
}

} // namespace hfengine

using namespace hfengine;

bool HTransactionDebut()
{
    Engine& e = engine();
    if (e.unitDepth++ == 0) {
        ++e.unitSerial;
        e.unitFolders.clear();
        e.unitCancelled = false;
        e.unitFailed = false;
    }
    e.unitWritesAtStart.resize(static_cast<size_t>(e.unitDepth - 1));
    e.unitWritesAtStart.push_back(e.unitWrites);
    return true;
}

bool HTransactionFin()
{
    Engine& e = engine();
    if (e.unitDepth == 0) {
        showError("Fin de transaction sans début de transaction : aucune modification n'est validée.");
        return false;
    }
    e.unitWritesAtStart.resize(static_cast<size_t>(--e.unitDepth));
    if (e.unitDepth > 0)
        return !e.unitFailed;
    if (e.unitFailed || e.unitCancelled) {
        rollbackUnit();
        return false;
    }
    // A folder whose transaction the storage ended would commit nothing.
    if (const std::string* perdu = unitLostIn()) {
        const std::string dossier = *perdu;
        failUnit(dossier, unitFailure(dossier, kUniteInterrompue), kUniteInterrompue);
        e.unitFailed = false;
        return false;
    }
    bool ok = true;
    for (const std::string& path : e.unitFolders) {
        Folder& f = e.folders[path];
        std::string error;
        if (f.store && !f.store->commit(error)) {
            // A folder that cannot commit has rolled back; the folders after
            // it roll back too.
            showWriteError(path,
                           "Les modifications n'ont pas pu être enregistrées dans le " + dossierCite(path) + " : " + error
                               + ". Elles sont annulées." + conseilSansPlace(error),
                           error);
            ok = false;
            for (const std::string& other : e.unitFolders) {
                Folder& o = e.folders[other];
                if (o.store && o.store->inTransaction())
                    o.store->rollback();
                o.rolledBack = ++e.writeSerial;
            }
            break;
        }
        ownChangesSeen(f);
        f.pleinDit = false;
        noteLogKept(f, path);
    }
    e.unitFolders.clear();
    e.unitFailed = e.unitCancelled = false;
    if (!ok) {
        forgetReads(nullptr);
        for (auto& [name, cursor] : e.cursors)
            cursor.current = false;
    }
    return ok;
}

bool HTransactionEcrit()
{
    Engine& e = engine();
    if (e.unitFailed)
        return false;
    if (const std::string* perdu = unitLostIn()) {
        const std::string dossier = *perdu;
        e.writeStatus = HFWriteStatus::Failed;
        e.lastError = unitFailure(dossier, kUniteInterrompue);
        failUnit(dossier, e.lastError, kUniteInterrompue);
        return false;
    }
    for (const std::string& dossier : e.unitFolders) {
        Folder& f = e.folders[dossier];
        std::string error;
        if (!f.store || !f.store->inTransaction() || f.store->flush(error))
            continue;
        const std::string path = dossier; // the rollback forgets the unit's folders
        e.writeStatus = HFWriteStatus::Failed;
        e.lastError = unitFailure(path, error);
        rollbackUnit();
        e.unitFailed = true;
        showWriteError(path, e.lastError, error);
        return false;
    }
    return true;
}

bool HTransactionAnnule()
{
    Engine& e = engine();
    if (e.unitDepth == 0) {
        showError("Annulation de transaction sans début de transaction : rien n'est annulé.");
        return false;
    }
    // An inner unit that has written nothing (its writes skipped for a
    // read-only company, or none) leaves the enclosing unit as it was.
    const size_t profondeur = static_cast<size_t>(e.unitDepth--);
    const bool rienEcrit = profondeur > 1 && e.unitWritesAtStart.size() == profondeur
        && e.unitWritesAtStart.back() == e.unitWrites;
    e.unitWritesAtStart.resize(std::min(e.unitWritesAtStart.size(), profondeur - 1));
    if (!rienEcrit)
        e.unitCancelled = true;
    if (e.unitDepth == 0)
        rollbackUnit();
    return true;
}

MarqueUniteHF HMarqueUnite()
{
    Engine& e = engine();
    MarqueUniteHF marque;
    Folder* folder = e.unitDepth > 0 && !e.unitFailed ? currentFolder() : nullptr;
    if (!folder || !folder->store)
        return marque;
    marque.dossier = e.folder;
    marque.unite = e.unitSerial;
    if (folder->store->inTransaction()) {
        marque.verrouille = true;
        return marque;
    }
    // A walk left open would keep reading the snapshot it started in: the
    // reads after the mark start after the version taken here.
    folder->store->releaseReads();
    marque.version = folder->store->dataVersion();
    folder->markedUnit = e.unitSerial;
    return marque;
}

bool HInchangeDepuis(const MarqueUniteHF& marque)
{
    Engine& e = engine();
    if (marque.unite == 0 || marque.unite != e.unitSerial || e.unitDepth == 0 || e.unitFailed || e.unitCancelled)
        return false;
    const auto it = e.folders.find(marque.dossier);
    if (it == e.folders.end() || !it->second.store || !it->second.store->inTransaction())
        return false;
    const Folder& f = it->second;
    return marque.verrouille || (marque.version != 0 && f.joinedUnit == marque.unite && f.versionAtJoin == marque.version);
}

MarqueRubriquesHF HMarqueRubriques(const std::string& table, const std::vector<int>& rubriques)
{
    Engine& e = engine();
    MarqueRubriquesHF marque;
    const TableLayout* layout = findTableLayout(table);
    Folder* folder = layout ? currentFolder() : nullptr;
    if (!folder || !folder->store)
        return marque;
    marque.colonnes = valueIndexes(*layout, rubriques);
    if (std::find(marque.colonnes.begin(), marque.colonnes.end(), -1) != marque.colonnes.end())
        return marque;
    marque.version = folder->store->othersVersion();
    marque.dossier = e.folder;
    marque.table = physicalName(*layout);
    marque.serie = e.writeSerial;
    return marque;
}

bool HRubriquesInchangees(const MarqueRubriquesHF& marque)
{
    Engine& e = engine();
    if (marque.version == 0 || marque.dossier != e.folder)
        return false;
    Folder* folder = currentFolder();
    if (!folder || !folder->store || folder->rolledBack > marque.serie || folder->opened > marque.serie)
        return false;
    if (const auto w = folder->writes.find(marque.table); w != folder->writes.end()) {
        const Folder::TableWrites& ecrites = w->second;
        if (ecrites.rows > marque.serie)
            return false;
        for (const int c : marque.colonnes)
            if (static_cast<size_t>(c) < ecrites.columns.size() && ecrites.columns[static_cast<size_t>(c)] > marque.serie)
                return false;
    }
    return folder->store->othersVersion() == marque.version;
}

namespace {

std::vector<std::pair<std::string, std::string>> nomsSubstitues()
{
    const auto& noms = engine().physicalNames;
    std::vector<std::pair<std::string, std::string>> v(noms.begin(), noms.end());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

MarqueDossierHF HMarqueDossier()
{
    Engine& e = engine();
    MarqueDossierHF marque;
    Folder* folder = e.unitDepth == 0 ? currentFolder() : nullptr;
    if (!folder || !folder->store)
        return marque;
    marque.version = folder->store->othersVersion();
    marque.dossier = e.folder;
    marque.serie = e.writeSerial;
    marque.noms = nomsSubstitues();
    return marque;
}

namespace {

// This process has changed nothing of `folder` since `serie` but tables of
// `sauf` (physical names).
bool seulementDans(const Folder& folder, uint64_t serie, const std::vector<std::string>& sauf)
{
    if (folder.rolledBack > serie || folder.opened > serie)
        return false;
    for (const auto& [table, ecrites] : folder.writes) {
        if (std::find(sauf.begin(), sauf.end(), table) != sauf.end())
            continue;
        if (ecrites.rows > serie
            || std::any_of(ecrites.columns.begin(), ecrites.columns.end(), [serie](uint64_t c) { return c > serie; }))
            return false;
    }
    return true;
}

// The mark's folder when it is the current one again, with the same physical
// names substituted and no unit open; null otherwise.
Folder* dossierDeLaMarque(const MarqueDossierHF& marque)
{
    Engine& e = engine();
    if (marque.version == 0 || e.unitDepth > 0 || marque.dossier != e.folder)
        return nullptr;
    Folder* folder = currentFolder();
    if (!folder || !folder->store || nomsSubstitues() != marque.noms)
        return nullptr;
    return folder;
}

} // namespace

bool HDossierInchange(const MarqueDossierHF& marque, const std::vector<std::string>& sauf)
{
    Folder* folder = dossierDeLaMarque(marque);
    if (!folder)
        return false;
    if (engine().writeSerial != marque.serie) {
        std::vector<std::string> physiques;
        for (const std::string& table : sauf)
            if (const TableLayout* layout = findTableLayout(table))
                physiques.push_back(physicalName(*layout));
        if (physiques.empty() || !seulementDans(*folder, marque.serie, physiques))
            return false;
    }
    return folder->store->othersVersion() == marque.version;
}

bool HDossierInchangeHormisEcritures(const MarqueDossierHF& marque)
{
    Folder* folder = dossierDeLaMarque(marque);
    if (!folder || folder->rolledBack > marque.serie || folder->opened > marque.serie)
        return false;
    return folder->store->othersVersion() == marque.version;
}

int hfTransactionProfondeur()
{
    return engine().unitDepth;
}

EchecEcritureHF hfDernierEchec()
{
    const Engine& e = engine();
    return e.lastFailure ? *e.lastFailure : EchecEcritureHF{e.folder, {}, {}, false};
}

EchecsEcritureHF::EchecsEcritureHF()
{
    engine().silenced.push_back(&premier_);
}

EchecsEcritureHF::~EchecsEcritureHF()
{
    std::vector<std::optional<EchecEcritureHF>*>& s = engine().silenced;
    s.erase(std::find(s.begin(), s.end(), &premier_));
}

TransactionHF::TransactionHF()
{
    HTransactionDebut();
}

TransactionHF::~TransactionHF()
{
    if (ouverte_)
        HTransactionAnnule();
}

bool TransactionHF::valide()
{
    if (!ouverte_)
        return false;
    ouverte_ = false;
    return HTransactionFin();
}

void TransactionHF::annule()
{
    if (ouverte_)
        HTransactionAnnule();
    ouverte_ = false;
}
HFWriteStatus hfLastWriteStatus()
{
    return engine().writeStatus;
}

uint64_t hfEcrituresRefuseesLectureSeule()
{
    return engine().readOnlyRefusals;
}

const std::string& hfLastError()
{
    return engine().lastError;
}
