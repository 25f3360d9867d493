#pragma once

#include <cstdint>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// The small borderless window shown during long work: the picture and text of
// its mode, a spinner after the text, an optional percentage, and a close of
// its own after a time set by the mode. The caller sets `mode` (and `total`
// for a counted work), shows it without waiting, and closes and frees it.
//
// It never lies over another window of the program: while a message, a
// question, a chooser or any other window of the program is shown, it
// stays hidden, and comes back when they are gone; once the preview form
// (the work it waits for) shows, it is gone for good.
class TFenAttente : public QWidget {
    Q_OBJECT
public:
    explicit TFenAttente(QWidget* parent = nullptr);

    QTimer* Timer1;
    QLabel* Label1;
    QLabel* Imageword;
    QLabel* ImageVisu;
    QLabel* Imagetheme;
    QLabel* Labpourc;
    QLabel* ImageAcrob;

    QString mode; // "WORD", "PDF", "VISU", "THEME", "ATT", "FIC"
    QString texteBase; // text of the mode, shown in Label1
    int32_t total = 0; // steps of the caller's work

    int32_t maximum() const { return maximum_; } // in ms
    int32_t etape() const { return etape_; }

    // One more step done: the percentage of the total, and the base text again.
    void Progresse();

    // Milliseconds counted by the ticks, shared by every instance.
    static int32_t tempsEcoule;

public slots:
    void Timer1Timer();

public:
    ~TFenAttente() override;

    // The work it waits for is on the screen: hidden for good, its timer
    // stopped (the caller still closes and frees it).
    void Termine();
    bool termine() const { return termine_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormShow();
    void FormClose();
    void afficheTexte(const QString& texte);
    void ecarte(QWidget* fenetre);
    void revient();

    bool montree_ = false; // shown once: its mode is set
    bool termine_ = false;
    QList<QPointer<QWidget>> dessus_; // the windows it keeps out of the way of

    int32_t maximum_ = 1000;
    int32_t etape_ = 0;
    int roue_ = 0; // spinner position, 0 to 5
};

// The wait window in use, if any.
extern TFenAttente* FenetreAttente;

// Before a preview is built again after a colour-theme or numbering change:
// the wait window in mode "THEME" for `millisecondes`, then closed and freed.
// A scripted session shows it without waiting.
void AttenteTheme(int millisecondes = 2000);
