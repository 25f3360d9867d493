/*
 * Plays the adviser sign-in and the making of the station identifier on a network installation.
 * The sign-in cases store adviser rows in the server folder, the local folder or both, run a
 * script on the LPE window, then compare the number returned with the UTILISAT rows left on each
 * side. BasculeServeur decides which folder the table calls reach, so each switch to the server is
 * followed by one back before the sign-in or the local checks.
 */
#include "services/dossier/Reseau.h"

#include "ReseauTestSupport.h"
#include "services/dossier/MotDePasseConseiller.h"
#include "services/tables/Champs.h"

namespace fs = std::filesystem;

namespace {

TEST_F(Reseau, SignInChecksThePasswordAgainstTheServerAndKeepsOnlyTheAdviserLocally)
{
    // A local row under another name goes in first, so the count of one further down shows that
    // signing in replaces the local table rather than adding to it.
    conseiller("01", "LOCAL", "");
    BasculeServeur(true);
    conseiller("03", "DUPONT", "Secret1", "", "000120", "000340");
    conseiller("04", "DURAND", "autre");
    BasculeServeur(false);

    // The wrong password must bring the message and leave the window open for a second answer.
    // That answer differs from the stored Secret1 only by its case, and is accepted.
    ScriptedRuntime& r = script("expect window LPE\n"
                                "set NOMUSER=DUPONT\nset PASSWORD=mauvais\nanswer TF0\n"
                                "expect message Nom ou mot de passe incorrect !\n"
                                "set NOMUSER=DUPONT\nset PASSWORD=secret1\nanswer TF0\n");
    std::string numero = "zz";
    EXPECT_TRUE(ConnexionUtilisateur(numero));
    r.finish();
    EXPECT_EQ(numero, "03");
    // Leaving out the first letter finds the password in the log both as stored (Secret1) and as
    // typed (secret1).
    EXPECT_FALSE(journalContient(r.log(), "ecret1"));

    BasculeServeur(true);
    ASSERT_TRUE(litConseiller("DUPONT"));
    EXPECT_EQ(UTILISAT.text(utilisat::POSTE), "POSTEA");
    EXPECT_EQ(UTILISAT.text(utilisat::MotDePasse), "");
    BasculeServeur(false);
    // The local table holds the signed-in adviser only, whose password now
    // works without the server.
    EXPECT_EQ(nombre("UTILISAT", "LOGIN"), 1);
    ASSERT_TRUE(litConseiller("DUPONT"));
    EXPECT_EQ(UTILISAT.text(utilisat::POSTE), "POSTEA");
    // The fixture never sets this step. It is also the distance the counters advance by when an
    // adviser is taken over from another station.
    EXPECT_DOUBLE_EQ(UTILISAT.real(utilisat::PasCompteur), 5);
    EXPECT_TRUE(VerifieMotDePasseConseiller("03", "SECRET1"));
    EXPECT_FALSE(VerifieMotDePasseConseiller("03", "mauvais"));
    EXPECT_EQ(hfDataFolder(), nativePath(dir.path().string()).string());
}

TEST_F(Reseau, ARefusedSignInGivesAdviserOneAndChangesNothing)
{
    BasculeServeur(true);
    conseiller("03", "DUPONT", "Secret1");
    BasculeServeur(false);
    // The first script ends the sign-in by its third refusal, with no ESC; the second leaves by
    // ESC after one refusal.
    const char* scripts[] = {
        "set NOMUSER=DUPONT\nset PASSWORD=x\nanswer TF0\n"
        "set NOMUSER=DUPONT\nset PASSWORD=y\nanswer TF0\n"
        "set NOMUSER=INCONNU\nset PASSWORD=Secret1\nanswer TF0\n",
        "set NOMUSER=DUPONT\nset PASSWORD=x\nanswer TF0\nanswer ESC\n",
    };
    for (const char* texte : scripts) {
        ScriptedRuntime& r = script(texte);
        // Starting from the adviser being tried shows that a refusal overwrites the caller's
        // number with 01.
        std::string numero = "03";
        EXPECT_FALSE(ConnexionUtilisateur(numero)) << texte;
        r.finish();
        EXPECT_EQ(numero, "01");
        BasculeServeur(true);
        ASSERT_TRUE(litConseiller("DUPONT"));
        EXPECT_EQ(UTILISAT.text(utilisat::POSTE), "");
        BasculeServeur(false);
        EXPECT_EQ(nombre("UTILISAT", "LOGIN"), 0);
    }
}

TEST_F(Reseau, ConfirmingAnAdviserSignedInElsewhereAdvancesBothCounters)
{
    BasculeServeur(true);
    conseiller("03", "DUPONT", "", "AUTRE", "000120", "000340");
    BasculeServeur(false);
    // The server row belongs to station AUTRE while this one is POSTEA, hence one more question,
    // answered yes. No password is set because the adviser was stored with an empty one.
    ScriptedRuntime& r = script("set NOMUSER=DUPONT\nanswer TF0\nyes\n");
    std::string numero;
    EXPECT_TRUE(ConnexionUtilisateur(numero));
    r.finish();
    BasculeServeur(true);
    ASSERT_TRUE(litConseiller("DUPONT"));
    EXPECT_EQ(UTILISAT.text(utilisat::CompteurSecond), "000125");
    EXPECT_EQ(UTILISAT.text(utilisat::DernierNumeroSociete), "000345");
    EXPECT_EQ(UTILISAT.text(utilisat::POSTE), "POSTEA");
    BasculeServeur(false);
    ASSERT_TRUE(litConseiller("DUPONT"));
    // The local copy takes the counter after its advance by 5, not the 000120 the server held
    // before.
    EXPECT_EQ(UTILISAT.text(utilisat::CompteurSecond), "000125");
}

TEST_F(Reseau, WithoutTheServerOnlyTheStationsAdviserSignsIn)
{
    DossierReseauAccessible = false;
    {
        ScriptedRuntime& r = script("");
        // With no local adviser the script stays empty, and the caller's 07 is kept, where a
        // refused password would give 01.
        std::string numero = "07";
        EXPECT_FALSE(ConnexionUtilisateur(numero));
        r.finish();
        EXPECT_EQ(numero, "07");
        EXPECT_TRUE(journalContient(r.log(), "Aucun utilisateur n'est défini sur votre ordinateur"));
    }
    conseiller("02", "LOCAL", "pass");
    ScriptedRuntime& r = script("expect field NOMUSER=LOCAL\nset PASSWORD=PASS\nanswer TF0\n");
    std::string numero;
    EXPECT_TRUE(ConnexionUtilisateur(numero));
    r.finish();
    EXPECT_EQ(numero, "02");
    EXPECT_TRUE(journalContient(r.log(), "Ecran,Selection,-,NOMUSER"));
}

TEST_F(Reseau, APasswordLongerThanEightCharactersIsCheckedWhole)
{
    DossierReseauAccessible = false;
    conseiller("02", "LOCAL", "");
    ASSERT_TRUE(EnregistreMotDePasseConseiller("02", "Motdepasse2025"));
    // MOTDEPAS is the first eight of the fourteen characters and is refused. The accepted entry
    // also shows that case and a trailing blank do not count.
    ScriptedRuntime& r = script("expect field NOMUSER=LOCAL\nset PASSWORD=MOTDEPAS\nanswer TF0\n"
                                "expect message Nom ou mot de passe incorrect !\n"
                                "set PASSWORD=motdepasse2025 \nanswer TF0\n");
    std::string numero;
    EXPECT_TRUE(ConnexionUtilisateur(numero));
    r.finish();
    EXPECT_EQ(numero, "02");
}

TEST_F(Reseau, StationIdentifierIsMadeOnceAndKept)
{
    // Drops the POSTEA given by the fixture, so that an identifier has to be made and written to
    // NETWORK.DTA.
    IdentPoste.clear();
    LitIdentPoste();
    const std::string premier = IdentPoste;
    EXPECT_EQ(premier.size(), 8u);
    EXPECT_TRUE(fs::exists(dir.path() / "racine" / "NETWORK.DTA"));
    LitIdentPoste();
    EXPECT_EQ(IdentPoste, premier);
}

} // namespace
