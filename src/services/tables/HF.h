#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The data access layer: one wrapper per table operation, named after it. The
// data pass through the tables' global record buffers (Enregistrement.h): a
// read fills the table's buffer, a write stores it. Table and key names may be
// written in any case.
//
// Callers test HEnDehors after every read (true: no record) and HDejaBloque
// after every locked read (true: held by another station or process).

extern int32_t ContexteHF; // 0 until InitContexteHF
// While set, writes are skipped except on INTERFA, CLIPART, DOSSIER, DOSENT,
// OPTIMP and the tables a CopiesPriveesHF copies.
extern bool LectureSeule;

// Creates the context with the 103 descriptions. On failure it shows "Erreur,Erreur
// d'initialisation du contexte HF" or "Erreur,Erreur d'ouverture de l'analyse"
// and returns false: the start-up then stops.
bool InitContexteHF();
void DecritFichiers();

void HLitRecherche(const std::string& table, const std::string& cle, const std::string& valeur);
void HLitRechercheBloque(const std::string& table, const std::string& cle, const std::string& valeur);
void HLitPremier(const std::string& table, const std::string& cle);
void HLitDernier(const std::string& table, const std::string& cle);
void HLitSuivant(const std::string& table, const std::string& cle);
void HLit(const std::string& table, int32_t numero);
void HLitBloque(const std::string& table, int32_t numero);
// The records HLitRecherche(table, cle, valeur) then HLitSuivant(table, cle)
// would read, in the same order, each read with the fields `rubriques` only
// (described fields, not key areas): they are set in the table's buffer, its
// other fields keep what they held, its key texts are built from it as a
// read builds them; then `lis(numero)` is called, until it returns false.
// `lis` must not write. The table's position, HEnDehors and the memory of
// reads are left alone. False when the read failed (the engine shows why).
// Without `cles`, the key texts and long texts are left as they were: for a
// `lis` that reads the fields `rubriques` only.
bool HParcourtRubriques(const std::string& table, const std::string& cle, const std::string& valeur,
                        const std::vector<int>& rubriques, const std::function<bool(int32_t numero)>& lis,
                        bool cles = true);
// HParcourtRubriques, then the table left as that walk of whole records
// leaves it once `lis` says no: on the record `lis` refused, read whole as
// HLitSuivant reads it (buffer, position, HEnDehors); out past the last
// record, the buffer emptied, as after an HLitSuivant that finds nothing.
bool HParcourtRubriquesPuisPositionne(const std::string& table, const std::string& cle, const std::string& valeur,
                                      const std::vector<int>& rubriques,
                                      const std::function<bool(int32_t numero)>& lis);
// Record `numero` read in the same way; HEnDehors tells whether it is there.
// The table's position and the memory of reads are left alone.
void HLitRubriques(const std::string& table, int32_t numero, const std::vector<int>& rubriques);
void HAjoute(const std::string& table);
void HModifie(const std::string& table);
// Writes the fields `rubriques` (numbers, as in Champs.h) of the table's
// buffer into record `numero`; the record's other columns keep what the file
// holds. The record need not be read first and no walk moves: for a change of
// a few fields of many records. A field a key is made from is refused (its
// key would change: HModifie writes the whole record). Status and messages
// as for HModifie.
void HModifieRubriques(const std::string& table, int32_t numero, const std::vector<int>& rubriques);
void HSupprime(const std::string& table);
void HRaz(const std::string& table);
void HFerme(const std::string& table); // the empty text closes every table
void HCreation(const std::string& table);
void HCreationSiInexistant(const std::string& table);
// "D:\DEDEVE" (the folder named in the analysis) to a data folder.
void HSubstRep(const std::string& ancien, const std::string& nouveau);
// "CCN" to "CCN_U", "IFC" to "IFC_U" and back.
void HSubstNom(const std::string& logique, const std::string& physique);
int32_t HOuvreAnalyse(const std::string& analyse, const std::string& motDePasse,
                      const std::string& texte3, const std::string& texte4, const std::string& texte5);
void HSecurite(int16_t niveau);
void HSetErrIgnore(bool ignore);
void HGereDoublonNon();
void HGereTrsNon();
void HGereJnlNon();
// A unit of work: the writes between HTransactionDebut and HTransactionFin
// land together or not at all, in every data folder they touch (each folder
// commits on its own). Calls nest; the outermost end commits; an inner
// HTransactionAnnule rolls all back unless its unit wrote nothing (writes
// skipped, read-only). A write failure inside rolls the whole unit back at
// once, says so, and refuses its later writes; so does a read that fails
// inside (it finds nothing, but the unit ends false, never on rows it could
// not read); record locks are not part of a unit. HTransactionFin is true
// when the writes landed (inner: nothing failed yet); without a
// HTransactionDebut it shows "ERREUR," and changes nothing.
bool HTransactionDebut();
bool HTransactionFin();
bool HTransactionAnnule();
// Inside a unit: writes what it holds in memory into the files of its
// folders without ending it (but the server folder's, shared under the
// rollback journal), so that a want of room shows before the unit's end, as
// a write failure (the unit rolled back, the failure said). False when the
// unit has failed.
bool HTransactionEcrit();
// Open units (0 outside any).
int hfTransactionProfondeur();

// A mark of the current folder, taken inside a unit of work before reads
// whose values the unit's later writes rely on.
struct MarqueUniteHF {
    std::string dossier;
    uint64_t unite = 0; // 0: taken outside a unit (or in one that failed)
    uint64_t version = 0; // the database's data version then; 0 unknown
    bool verrouille = false; // the unit already held the folder's write lock
};
MarqueUniteHF HMarqueUnite();
// True while the mark's unit is open and holds the write lock of the mark's
// folder, and no other station has committed there since the mark: a row
// read after the mark is as the file holds it, apart from this process's
// own writes since. False before the unit's first write to that folder (the
// lock is taken by that write), after a failure, after an inner rollback.
bool HInchangeDepuis(const MarqueUniteHF& marque);

// A mark of some fields of a table in the current data folder, to tell
// later whether a read of them could give anything else.
struct MarqueRubriquesHF {
    std::string dossier;
    std::string table; // physical
    std::vector<int> colonnes; // of the fields
    uint64_t serie = 0; // the engine's writes until then
    uint64_t version = 0; // the other connections' commits then; 0 unknown
};
// `rubriques`: described fields (not key areas). A mark taken in a unit
// that has written to the folder already, or of a key area, is never
// unchanged.
MarqueRubriquesHF HMarqueRubriques(const std::string& table, const std::vector<int>& rubriques);
// True when the current folder is the mark's and, since the mark, no other
// connection (process, station) has committed there and this process has
// neither added, deleted nor rewritten a whole record of the table, nor
// written one of the fields, nor created the table, nor rolled back a unit
// that touched the folder; false while the current unit has written there.
// A write counts from its attempt, landed or not.
bool HRubriquesInchangees(const MarqueRubriquesHF& marque);

// A mark of the whole current data folder, taken outside a unit of work, to
// tell later whether any read there could give anything else.
struct MarqueDossierHF {
    std::string dossier;
    uint64_t serie = 0; // the engine's writes until then
    uint64_t version = 0; // the other connections' commits then; 0 unknown
    std::vector<std::pair<std::string, std::string>> noms; // physical names substituted
};
MarqueDossierHF HMarqueDossier();
// True when the current folder is the mark's with the same physical names
// substituted, no unit is open and, since the mark, this process has neither
// written (landed or not), created nor rolled back anything in any folder,
// nor opened a database, and no other connection has committed to the
// folder. A mark taken in a unit is never unchanged. This process's writes
// to the logical tables `sauf` of the folder, and to other folders, do not
// count (for a caller that reads those tables otherwise).
bool HDossierInchange(const MarqueDossierHF& marque, const std::vector<std::string>& sauf = {});
// The same, this process's landed writes since the mark aside: false after a
// rollback of a unit that touched the folder or its database opened again.
bool HDossierInchangeHormisEcritures(const MarqueDossierHF& marque);

// A unit held by a scope: rolled back at the end of the scope unless valide()
// was called.
class TransactionHF {
public:
    TransactionHF();
    ~TransactionHF();
    TransactionHF(const TransactionHF&) = delete;
    TransactionHF& operator=(const TransactionHF&) = delete;
    // Ends the unit: true when its writes landed.
    bool valide();
    void annule();

private:
    bool ouverte_ = true;
};

// While an object of this class lives, a keyed read (HLitRecherche) that
// the current folder has already answered is answered again from memory,
// with the same row, position and outcome; so is a seek of the key value of
// a row just read otherwise, once the key's index finds that row first, and
// a read by number of such a row; a table found missing stays missing. A
// write, a creation or a rollback forgets what was remembered of the tables
// it touches; locked reads read the file. For a run that reads the same rows
// many times. Outside a unit of work, what another process or station has
// committed meanwhile is seen at the next read (the memory of that folder is
// forgotten then); inside a unit, once the unit or the object is gone.
// Objects nest.
class MemoLecturesHF {
public:
    MemoLecturesHF();
    ~MemoLecturesHF();
    MemoLecturesHF(const MemoLecturesHF&) = delete;
    MemoLecturesHF& operator=(const MemoLecturesHF&) = delete;
};

// While an object of this class lives, a read-only company (LectureSeule
// when it is made) computes into the tables `tables` of the current data
// folder instead of having its writes to them skipped: each is copied, rows
// and all, into a copy private to this process and held in memory, which
// every read and write of the table then uses. The data file, and the other
// processes and stations, never see what is written there: no record is
// locked and nothing is marked (a unit of work that writes the copies takes
// the folder's write lock while it lasts, as any unit). A unit rolled back
// gives the copies back as they were. When the object goes, the copies go: the reads see the file again.
// For a writable company it does nothing (the writes land as ever). A copy
// that cannot be made fails the writes to its table, saying why, instead of
// skipping them. Made and ended outside a unit of work; for a run that
// writes figures and reads them back (a print).
class CopiesPriveesHF {
public:
    explicit CopiesPriveesHF(const std::vector<std::string>& tables);
    ~CopiesPriveesHF();
    CopiesPriveesHF(const CopiesPriveesHF&) = delete;
    CopiesPriveesHF& operator=(const CopiesPriveesHF&) = delete;

private:
    std::string dossier_;
    std::vector<std::string> copiees_; // physical tables this object copied
};

bool HEnDehors();
bool HDejaBloque();
int32_t HNumEnr();
void HFTermineCTX();

// Outcome of the last HAjoute, HModifie or HSupprime. A failed write has also
// said a French text naming the table, the data folder and the cause: on the
// error line ("ERREUR,"), or, for want of room, in a message box ending on
// what to do (said once until a write is kept again).
enum class HFWriteStatus {
    Done,
    SkippedReadOnly, // refused by the read-only filter
    NoCurrentRecord, // HModifie or HSupprime without a record read or added
    Failed, // storage error (disk full, read-only file, unknown table ...)
};
HFWriteStatus hfLastWriteStatus();
// The writes the read-only filter has skipped since the start that would
// have changed the file: every add and delete, a change whose buffer differs
// from the stored row. A count that moves tells a save that something it
// would store was not.
uint64_t hfEcrituresRefuseesLectureSeule();
// The French text of the last failure ("" when the last operation succeeded).
const std::string& hfLastError();

// A write or a commit the engine could not do: where and why.
struct EchecEcritureHF {
    std::string dossier; // the data folder (native path)
    std::string cause; // "le disque est plein", ... ("" when the engine gave none)
    std::string message; // the French text the engine shows for it
    bool sansPlace = false; // for want of room: the disk is full or the file can grow no more
};

// The last write or commit that failed in the run, shown or not; before
// any, one of the current data folder without a cause.
EchecEcritureHF hfDernierEchec();

// While an object of this class lives, the engine shows nothing for a write
// or a commit that fails: the first failure is kept here, for the holder to
// say it in its own words (a print says once that it stops, whatever it was
// writing); a full disk then counts as said, as when the engine says it.
// Objects nest; each keeps the first failure of its own life.
class EchecsEcritureHF {
public:
    EchecsEcritureHF();
    ~EchecsEcritureHF();
    EchecsEcritureHF(const EchecsEcritureHF&) = delete;
    EchecsEcritureHF& operator=(const EchecsEcritureHF&) = delete;
    // The first failure since the object was made; null when none.
    const EchecEcritureHF* premier() const { return premier_ ? &*premier_ : nullptr; }

private:
    std::optional<EchecEcritureHF> premier_;
};

// The files the engine keeps in a data folder: the database, and beside it the
// lock file whose byte-range locks hold records for every process working on
// that folder (platform::hf::RecordLocks).
inline constexpr const char* HFFichierBase = "tables.db";
inline constexpr const char* HFFichierVerrous = "tables.lck";

// Why the current data folder's database cannot be opened, in French, as it
// was shown once, whole, in a message box ("" when it opens, or before any
// use).
std::string HErreurOuverture();

// Why the lock file of the current data folder cannot hold records, in
// French ("" when it can, or before the folder is opened): every locked read
// then finds its record held.
std::string HProblemeVerrous();

// The data folder that HSubstRep chose (native path, "" before any).
std::string hfDataFolder();
// The engine's steps spent by row reads in the current data folder since its
// database was opened: a measure of read work that does not depend on the
// machine (0 before any).
uint64_t hfReadSteps();
// Marks a folder that several stations open at once (the server folder): its
// database keeps a rollback journal instead of the write-ahead log.
void hfSetSharedFolder(const std::string& folder);
// Folds the write-ahead log of every open data folder into its database
// file, so that a copy of the database file alone (a backup) holds every
// write. Outside a unit of work; false when a log could not be emptied
// (another process still reads it).
bool hfCheckpoint();
