#pragma once

// Not API: the field lists the catalogue is built from.

struct RawTable {
    const char* name;
    int recordSizePassed, fieldCount, describedBytes, keyAreas, bufferBytes, exportBytes;
    // "n kSIZE(offset)" items separated by " · "; "a–b kSIZE(offset) ×m" for runs.
    const char* fields;
    // Key texts separated by "; ", components "n:width" joined by " + " ("n"
    // alone: as it stands); "-" when the record hook ignores the table.
    const char* keyTexts;
    const char* longTextFields; // pieces field of each long text, "6,5"
    const char* fieldNotes; // "22=31": texts of 31 bytes; "34=r8": one 8-byte real
    const char* searchKeys; // "CODSOC=k1,NOMSOCIETE=f3": key text or field
};

extern const RawTable kRawTables[103];
