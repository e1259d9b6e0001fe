-- The work-database template BEX1.MDB: every work table of Bxmrwin, empty.
--
-- Each run works on its own copy of this file. Columns are addressed by name only; the names are
-- exactly those the program's SQL and bound grids use, deliberate variants included (JYOUKEN in
-- the estimate and candidate tables, JYOKEN in VORNP and VORNS; SAIYO in WBXMR01 and TOKKI_TBL,
-- SAIYOU elsewhere; KUCGNAME in WBXMR01 and TOKKI_TBL, KUCGNE in the bulb tables; SOUBETSU in
-- VORNP and VORNS, SOUBETU elsewhere).
--
-- Types: the line and row ids are INTEGER; SUBCALC, the amount the totals add up, is REAL;
-- SURYO is NUMERIC, so that a quantity written as "2" or right-aligned as "   2" is kept as the
-- number 2 and reads back as "2", while the empty text of a zero quantity stays the empty text;
-- in WBXMR20, whose quantities may carry decimals as the clerk typed them ("1.5"), SURYO is
-- TEXT and keeps the text it is given. Every other column is TEXT; its width is that of the catalogue field its values come from,
-- which SQLite does not enforce. No column is NOT NULL (DSPCID is Null on further candidate
-- rows), and no table has a key or index: rows are found by the id columns in conditions.

-- estimate lines (at most 150); CID is the line id, DSPCID the display number (Null on further candidate rows)
CREATE TABLE WBXMR01 (
  "CID" INTEGER,
  "DSPCID" INTEGER,
  "SHIKIBETU" TEXT,
  "SHOCODE" TEXT,
  "PARTSNO" TEXT,
  "SURYO" NUMERIC,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "JUNBNO" TEXT,
  "SUBBNO" TEXT,
  "KAZU" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "SUBCALC" REAL,
  "ALTBNO" TEXT,
  "ALTBNOFLG" TEXT,
  "JYOUKEN" TEXT,
  "HONFLG" TEXT,
  "SHIFLG" TEXT,
  "TOKKIFLG" TEXT,
  "HANFLG" TEXT,
  "HANEXT" TEXT,
  "TOKKIID" INTEGER,
  "SAIYO" TEXT,
  "HAISHI" TEXT,
  "NENRYO" TEXT,
  "HAIKIR" TEXT,
  "SHAKATA" TEXT,
  "ENGINE" TEXT,
  "TOKKI" TEXT,
  "MKRNAME" TEXT,
  "NISUGATA" TEXT,
  "NAIYOU" TEXT,
  "KONTANI" TEXT,
  "KYUNAME" TEXT,
  "YOUTO" TEXT,
  "BLTWAT" TEXT,
  "KUCGNAME" TEXT,
  "CRYBALL" TEXT,
  "KOUSHOKU" TEXT,
  "JISKATA" TEXT,
  "RLSEL" TEXT
);

-- the vehicle header; during the model choice one row per candidate vehicle
CREATE TABLE HED_TBL (
  "RECID" INTEGER,
  "COMMENT" TEXT,
  "RUIBETU" TEXT,
  "SHAKATA" TEXT,
  "VINCODE" TEXT,
  "MKRNAME" TEXT,
  "SHANAME" TEXT,
  "SAIYOU" TEXT,
  "HAISHI" TEXT,
  "ENGINE" TEXT,
  "HAIKIR" TEXT,
  "NENRYO" TEXT,
  "BODY" TEXT,
  "GRADE" TEXT,
  "MISSION" TEXT,
  "SHIFT" TEXT,
  "DOOR" TEXT,
  "MKRCODE" TEXT,
  "CATALOG" TEXT,
  "KATAREN" TEXT,
  "PYYMM" TEXT,
  "PDATE" TEXT,
  "PTIME" TEXT,
  "TLCALC" TEXT
);

-- the chosen vehicle for the fit checks of other goods
CREATE TABLE HED_TBLS (
  "RECID" INTEGER,
  "COMMENT" TEXT,
  "RUIBETU" TEXT,
  "SHAKATA" TEXT,
  "VINCODE" TEXT,
  "MKRNAME" TEXT,
  "SHANAME" TEXT,
  "SAIYOU" TEXT,
  "HAISHI" TEXT,
  "ENGINE" TEXT,
  "HAIKIR" TEXT,
  "NENRYO" TEXT,
  "BODY" TEXT,
  "GRADE" TEXT,
  "MISSION" TEXT,
  "SHIFT" TEXT,
  "DOOR" TEXT,
  "MKRCODE" TEXT,
  "CATALOG" TEXT,
  "KATAREN" TEXT,
  "PYYMM" TEXT,
  "PDATE" TEXT,
  "PTIME" TEXT,
  "TLCALC" TEXT
);

-- notes rows of translated lines, grouped by TOKKIID
CREATE TABLE TOKKI_TBL (
  "CID" INTEGER,
  "BXMRBNO" TEXT,
  "JUNBNO" TEXT,
  "TOKKIID" INTEGER,
  "TOKKI" TEXT,
  "BXMRTOKKI" TEXT,
  "KYUNAME" TEXT,
  "YOUTO" TEXT,
  "BLTWAT" TEXT,
  "KUCGNAME" TEXT,
  "CRYBALL" TEXT,
  "KOUSHOKU" TEXT,
  "MKRNAME" TEXT,
  "NISUGATA" TEXT,
  "NAIYOU" TEXT,
  "KONTANI" TEXT,
  "JISKATA" TEXT,
  "RLSEL" TEXT,
  "NENRYO" TEXT,
  "HAIKIR" TEXT,
  "SHAKATA" TEXT,
  "ENGINE" TEXT,
  "SAIYO" TEXT,
  "HAISHI" TEXT
);

-- other-goods candidates of one line
CREATE TABLE SHO_TBL (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "ENGINE" TEXT,
  "HAIKIR" TEXT,
  "NENRYO" TEXT,
  "SAIYOU" TEXT,
  "HAISHI" TEXT,
  "SHAKATA" TEXT,
  "JUNBNO" TEXT,
  "SUBBNO" TEXT,
  "USESRY" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT,
  "HANEXT" TEXT,
  "TOKEXT" TEXT,
  "BXMRTOKKI" TEXT
);

-- the SHO_TBL rows that fit the vehicle, with the three note parts of the goods-list report
CREATE TABLE SHO_TBLS (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "ENGINE" TEXT,
  "HAIKIR" TEXT,
  "NENRYO" TEXT,
  "SAIYOU" TEXT,
  "HAISHI" TEXT,
  "SHAKATA" TEXT,
  "JUNBNO" TEXT,
  "SUBBNO" TEXT,
  "USESRY" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT,
  "HANEXT" TEXT,
  "TOKEXT" TEXT,
  "BXMRTOKKI" TEXT,
  "BXMRTOKKI1" TEXT,
  "BXMRTOKKI2" TEXT,
  "BXMRTOKKI3" TEXT
);

-- chemical-goods candidates
CREATE TABLE CHM_TBL (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "NISUGATA" TEXT,
  "NAIYOU" TEXT,
  "MKRNAME" TEXT,
  "KONTANI" TEXT,
  "JUNBNO" TEXT,
  "TOKKI" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- battery candidates
CREATE TABLE BAT_TBL (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "JISKATA" TEXT,
  "RLSEL" TEXT,
  "TANKBN" TEXT,
  "BNOTE" TEXT,
  "JUNBNO" TEXT,
  "TOKKI" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- battery candidates after the JIS-type filter
CREATE TABLE BAT_TBLS (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "JISKATA" TEXT,
  "RLSEL" TEXT,
  "BNOTE" TEXT,
  "JUNBNO" TEXT,
  "TOKKI" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- bulb candidates
CREATE TABLE BLV_TBL (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNO" TEXT,
  "BXMRBNO" TEXT,
  "KYUNAME" TEXT,
  "YOUTO" TEXT,
  "ILSTNO" TEXT,
  "BLTWAT" TEXT,
  "KUCGNE" TEXT,
  "CRYBALL" TEXT,
  "KOUSHOKU" TEXT,
  "BTOKKI" TEXT,
  "JUNBNO" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- bulb candidates after the wattage filter
CREATE TABLE BLV_TBLS (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNO" TEXT,
  "BXMRBNO" TEXT,
  "KYUNAME" TEXT,
  "YOUTO" TEXT,
  "ILSTNO" TEXT,
  "BLTWAT" TEXT,
  "KUCGNE" TEXT,
  "CRYBALL" TEXT,
  "KOUSHOKU" TEXT,
  "BTOKKI" TEXT,
  "JUNBNO" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- chemical records already turned into note lines
CREATE TABLE CHM_TBL_WK_TOKKI (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "NISUGATA" TEXT,
  "NAIYOU" TEXT,
  "MKRNAME" TEXT,
  "KONTANI" TEXT,
  "JUNBNO" TEXT,
  "TOKKI" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- battery records already turned into note lines
CREATE TABLE BAT_TBL_WK_TOKKI (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNAME" TEXT,
  "BXMRBNO" TEXT,
  "JISKATA" TEXT,
  "RLSEL" TEXT,
  "TANKBN" TEXT,
  "BNOTE" TEXT,
  "JUNBNO" TEXT,
  "TOKKI" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- bulb records already turned into note lines
CREATE TABLE BLV_TBL_WK_TOKKI (
  "RECID" INTEGER,
  "SELFLG" TEXT,
  "PARTSNO" TEXT,
  "PTSNO" TEXT,
  "BXMRBNO" TEXT,
  "KYUNAME" TEXT,
  "YOUTO" TEXT,
  "ILSTNO" TEXT,
  "BLTWAT" TEXT,
  "KUCGNE" TEXT,
  "CRYBALL" TEXT,
  "KOUSHOKU" TEXT,
  "BTOKKI" TEXT,
  "JUNBNO" TEXT,
  "SUBBNO" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "ALTBNO" TEXT,
  "JYOUKEN" TEXT,
  "SHIFLG" TEXT
);

-- goods groups of the vehicle (left grid of the goods-group screen)
CREATE TABLE ENTSHO_TBL (
  "SHOCODE" TEXT,
  "SHONAME" TEXT,
  "SHODETAIL" TEXT,
  "SHOCODE2" TEXT,
  "SELFLG" TEXT,
  "SHONAMEDSP" TEXT,
  "KUBUN" TEXT,
  "SEC" TEXT,
  "DSPID" TEXT
);

-- goods groups of the vehicle (right grid of the goods-group screen)
CREATE TABLE ENTSHO_TBL2 (
  "SHOCODE" TEXT,
  "SHONAME" TEXT,
  "SHODETAIL" TEXT,
  "SHOCODE2" TEXT,
  "SELFLG" TEXT,
  "SHONAMEDSP" TEXT,
  "KUBUN" TEXT,
  "SEC" TEXT,
  "DSPID" TEXT
);

-- goods groups chosen
CREATE TABLE SELSHO_TBL (
  "RECID" INTEGER,
  "SHOCODE" TEXT,
  "SHONAME" TEXT,
  "SHODETAIL" TEXT
);

-- lines of the genuine part-number screen
CREATE TABLE WBXMR20 (
  "CID" INTEGER,
  "JUNBNO" TEXT,
  "BXMRBNO" TEXT,
  "PTSNAME" TEXT,
  "KAZU" TEXT,
  "SOUBETU" TEXT,
  "TEKIYOU" TEXT,
  "MKRNAME" TEXT,
  "SURYO" TEXT,
  "SUBCALC" REAL
);

-- part codes offered for choice
CREATE TABLE WBXMR40 (
  "WBXMR40ID" INTEGER,
  "PCODE" TEXT,
  "SURYO" NUMERIC,
  "PNAME" TEXT
);

-- alternative parts of one goods number
CREATE TABLE VORNP (
  "VORNPID" INTEGER,
  "PTSNO" TEXT,
  "JYOKEN" TEXT,
  "PTSNAME" TEXT,
  "SURYO" NUMERIC,
  "SOUBETSU" TEXT,
  "KAKAKU" TEXT,
  "SETFLG" TEXT,
  "SETZUMIFLG" TEXT
);

-- set parts and chosen alternatives
CREATE TABLE VORNS (
  "VORNSID" INTEGER,
  "NO" TEXT,
  "SETPTSNO" TEXT,
  "JYOKEN" TEXT,
  "SETPTSNAME" TEXT,
  "SURYO" NUMERIC,
  "SETSURYO" TEXT,
  "SOUBETSU" TEXT,
  "KAKAKU" TEXT,
  "COMMENT" TEXT,
  "VORNPID" INTEGER,
  "RECID" INTEGER
);
