/*
 * Keeps the advisers' passwords as salted PBKDF2 digests in an SQLite table. Storing normalises
 * the text, draws a salt and writes the digest with its iteration count; checking reads that row
 * and derives the typed text again with the same salt and count. Each operation opens its own
 * connection and closes it on return. Passwords still in the UTILISAT buffer are moved over by
 * RetireMotDePasseEnClair; once the caller has written those rows, EffaceAnciensMotsDePasse
 * rewrites the database.
 */
#include "services/dossier/MotDePasseConseiller.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <sqlite3.h>

#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <filesystem>
#include <memory>

namespace {

constexpr const char* kCreation = "CREATE TABLE IF NOT EXISTS CONSEILLER_MDP ("
                                  "NUMCOMMER TEXT PRIMARY KEY, SEL BLOB NOT NULL, EMPREINTE BLOB NOT NULL, ITERATIONS INTEGER NOT NULL)";
// Applies to new digests only. Each row carries its own count, so changing this value leaves the
// stored passwords verifiable.
constexpr int kIterations = 100000;
// Must stay a multiple of 4, because the salt is filled in 32-bit words.
constexpr int kOctetsSel = 16;

struct FermeBase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Base = std::unique_ptr<sqlite3, FermeBase>;

struct FinaliseRequete {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Requete = std::unique_ptr<sqlite3_stmt, FinaliseRequete>;

// Gives null when there is no data folder or the database cannot be opened or prepared. Callers
// declare the connection before their statement, so that the statement is finalised first on
// return; sqlite3_close refuses a connection with open statements.
Base ouvreBase()
{
    const std::string dossier = hfDataFolder();
    if (dossier.empty())
        return nullptr;
    const std::filesystem::path fichier = std::filesystem::path(dossier) / HFFichierBase;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(fichier.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and it has to be closed; closing
        // null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    Base base(db);
    // Waits up to 10 seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    // The table engine's connection folds the log, where there is room for it.
    sqlite3_wal_autocheckpoint(db, 0);
    // Closing the last connection would otherwise fold the log too.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_exec(db, kCreation, nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    return base;
}

Requete prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        return nullptr;
    return Requete(s);
}

// The text that is compared: upper-cased, trailing blanks removed.
QByteArray normalise(const std::string& motDePasse)
{
    // "a" to "z" only: the digests stored were made so.
    return QByteArray::fromStdString(NettoieChaine(MajusculeAscii(motDePasse), 2));
}

// PBKDF2 with HMAC-SHA256, one 32-byte block.
QByteArray derive(const QByteArray& motDePasse, const QByteArray& sel, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, motDePasse);
    mac.addData(sel);
    // The block number 1 in big-endian, as PBKDF2 asks after the salt. The explicit length is
    // needed because the text begins with zero bytes.
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray resultat = u;
    // Starts at 1 because the first HMAC is already done, so `iterations` counts them all. Each
    // round feeds the previous output back in and XORs it into the result; reset keeps the key.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < resultat.size(); ++k)
            resultat[k] = static_cast<char>(resultat[k] ^ u[k]);
    }
    return resultat;
}

// Goes through every byte even after a difference, so the time taken does not tell how many
// leading bytes agree.
bool egauxTempsConstant(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Writing and reading must both go through this form of the number, or a stored row would not be
// found.
std::string cle(const std::string& numero)
{
    return NettoieChaine(numero, 3);
}

struct Empreinte {
    QByteArray sel;
    QByteArray valeur;
    int iterations = 0;
};

bool litEmpreinte(const std::string& numero, Empreinte& e)
{
    Base base = ouvreBase();
    if (!base)
        return false;
    Requete s = prepare(base.get(), "SELECT SEL, EMPREINTE, ITERATIONS FROM CONSEILLER_MDP WHERE NUMCOMMER = ?");
    if (!s)
        return false;
    const std::string n = cle(numero);
    sqlite3_bind_text(s.get(), 1, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return false;
    // The blobs belong to the statement and vanish with it, so they are copied here.
    e.sel = QByteArray(static_cast<const char*>(sqlite3_column_blob(s.get(), 0)), sqlite3_column_bytes(s.get(), 0));
    e.valeur = QByteArray(static_cast<const char*>(sqlite3_column_blob(s.get(), 1)), sqlite3_column_bytes(s.get(), 1));
    e.iterations = sqlite3_column_int(s.get(), 2);
    // A row without a digest or with a count of 0 counts as no password.
    return e.iterations > 0 && !e.valeur.isEmpty();
}

} // namespace

bool EnregistreMotDePasseConseiller(const std::string& numero, const std::string& motDePasse)
{
    Base base = ouvreBase();
    if (!base)
        return false;
    const std::string n = cle(numero);
    const QByteArray texte = normalise(motDePasse);
    // A blank password deletes the row. Deleting one that does not exist also ends with
    // SQLITE_DONE and gives true.
    if (NettoieChaine(texte.toStdString(), 3).empty()) {
        Requete s = prepare(base.get(), "DELETE FROM CONSEILLER_MDP WHERE NUMCOMMER = ?");
        if (!s)
            return false;
        sqlite3_bind_text(s.get(), 1, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
        return sqlite3_step(s.get()) == SQLITE_DONE;
    }
    // A new salt at each storing, so equal passwords give different digests.
    QByteArray sel(kOctetsSel, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sel.data()), kOctetsSel / 4);
    const QByteArray empreinte = derive(texte, sel, kIterations);
    Requete s = prepare(base.get(),
                        "INSERT OR REPLACE INTO CONSEILLER_MDP (NUMCOMMER, SEL, EMPREINTE, ITERATIONS) VALUES (?, ?, ?, ?)");
    if (!s)
        return false;
    sqlite3_bind_text(s.get(), 1, n.c_str(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s.get(), 2, sel.constData(), static_cast<int>(sel.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s.get(), 3, empreinte.constData(), static_cast<int>(empreinte.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.get(), 4, kIterations);
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

bool MotDePasseConseillerDefini(const std::string& numero)
{
    Empreinte e;
    return litEmpreinte(numero, e);
}

bool VerifieMotDePasseConseiller(const std::string& numero, const std::string& saisie)
{
    Empreinte e;
    if (!litEmpreinte(numero, e))
        return false;
    return egauxTempsConstant(derive(normalise(saisie), e.sel, e.iterations), e.valeur);
}

bool RetireMotDePasseEnClair()
{
    const std::string clair = UTILISAT.text(utilisat::MotDePasse);
    if (clair.empty())
        return false;
    // The digest is stored before the field is emptied: if storing fails, the buffer keeps the
    // password and nothing is lost. A field of blanks is just emptied and leaves any stored digest
    // alone.
    if (!NettoieChaine(clair, 3).empty() && !EnregistreMotDePasseConseiller(UTILISAT.text(utilisat::NUMCOMMER), clair))
        return false;
    UTILISAT.setText(utilisat::MotDePasse, "");
    return true;
}

void EffaceAnciensMotsDePasse()
{
    Base base = ouvreBase();
    if (!base)
        return;
    // VACUUM rebuilds the file from live content only. In WAL mode the new pages go to the log
    // first, so the checkpoint must follow to bring them into the database and cut the log to zero
    // length.
    sqlite3_exec(base.get(), "VACUUM", nullptr, nullptr, nullptr);
    sqlite3_exec(base.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}
