-- The database that ships with Velorin. Every value is text: flags are
-- "True"/"False", numbers their decimal text, times "hh:mm" or "xx:xx".
-- @VELORIN_SOUND_DIR@ is replaced by the build with the sound folder's path.
BEGIN;
CREATE TABLE gunler (
    gunler TEXT,
    "toplanma" TEXT,
    "1dogretm" TEXT,
    "1dcikis" TEXT,
    "2dogrenci" TEXT,
    "2dogretmen" TEXT,
    "2dcikis" TEXT,
    "3dogrenci" TEXT,
    "3dogretmen" TEXT,
    "3dcikis" TEXT,
    "4dogrenci" TEXT,
    "4dogretmen" TEXT,
    "4dcikis" TEXT,
    "5dogrenci" TEXT,
    "5dogretmen" TEXT,
    "5dcikis" TEXT,
    "6dogrenci" TEXT,
    "6dogretmen" TEXT,
    "6dcikis" TEXT,
    "7dogrenci" TEXT,
    "7dogretmen" TEXT,
    "7dcikis" TEXT,
    "8dogrenci" TEXT,
    "8dogretmen" TEXT,
    "8dcikis" TEXT,
    "9dogrenci" TEXT,
    "9dogretmen" TEXT,
    "9dcikis" TEXT,
    "10dogrenci" TEXT,
    "10dogretmen" TEXT,
    "10dcikis" TEXT,
    "11dogrenci" TEXT,
    "11dogretmen" TEXT,
    "11dcikis" TEXT,
    "12dogrenci" TEXT,
    "12dogretmen" TEXT,
    "12dcikis" TEXT
);
INSERT INTO gunler (gunler, "toplanma", "1dogretm", "1dcikis", "2dogrenci", "2dogretmen", "2dcikis", "3dogrenci", "3dogretmen", "3dcikis", "4dogrenci", "4dogretmen", "4dcikis", "5dogrenci", "5dogretmen", "5dcikis", "6dogrenci", "6dogretmen", "6dcikis", "7dogrenci", "7dogretmen", "7dcikis", "8dogrenci", "8dogretmen", "8dcikis", "9dogrenci", "9dogretmen", "9dcikis", "10dogrenci", "10dogretmen", "10dcikis", "11dogrenci", "11dogretmen", "11dcikis", "12dogrenci", "12dogretmen", "12dcikis") VALUES
    ('Pazartesi', '08:25', '08:30', '09:10', '09:18', '09:20', '10:00', '10:08', '10:10', '10:50', '10:58', '11:00', '11:40', '12:28', '12:30', '13:10', '13:18', '13:20', '14:00', '14:08', '14:10', '14:50', '14:58', '15:00', '15:40', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx');
INSERT INTO gunler (gunler, "toplanma", "1dogretm", "1dcikis", "2dogrenci", "2dogretmen", "2dcikis", "3dogrenci", "3dogretmen", "3dcikis", "4dogrenci", "4dogretmen", "4dcikis", "5dogrenci", "5dogretmen", "5dcikis", "6dogrenci", "6dogretmen", "6dcikis", "7dogrenci", "7dogretmen", "7dcikis", "8dogrenci", "8dogretmen", "8dcikis", "9dogrenci", "9dogretmen", "9dcikis", "10dogrenci", "10dogretmen", "10dcikis", "11dogrenci", "11dogretmen", "11dcikis", "12dogrenci", "12dogretmen", "12dcikis") VALUES
    ('Salı', '08:25', '08:30', '09:10', '09:18', '09:20', '10:00', '10:08', '10:10', '10:50', '10:58', '11:00', '11:40', '12:28', '12:30', '13:10', '13:18', '13:20', '14:00', '14:08', '14:10', '14:50', '14:58', '15:00', '15:40', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx');
INSERT INTO gunler (gunler, "toplanma", "1dogretm", "1dcikis", "2dogrenci", "2dogretmen", "2dcikis", "3dogrenci", "3dogretmen", "3dcikis", "4dogrenci", "4dogretmen", "4dcikis", "5dogrenci", "5dogretmen", "5dcikis", "6dogrenci", "6dogretmen", "6dcikis", "7dogrenci", "7dogretmen", "7dcikis", "8dogrenci", "8dogretmen", "8dcikis", "9dogrenci", "9dogretmen", "9dcikis", "10dogrenci", "10dogretmen", "10dcikis", "11dogrenci", "11dogretmen", "11dcikis", "12dogrenci", "12dogretmen", "12dcikis") VALUES
    ('Çarşamba', '08:25', '08:30', '09:10', '09:18', '09:20', '10:00', '10:08', '10:10', '10:50', '10:58', '11:00', '11:40', '12:28', '12:30', '13:10', '13:18', '13:20', '14:00', '14:08', '14:10', '14:50', '14:58', '15:00', '15:40', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx');
INSERT INTO gunler (gunler, "toplanma", "1dogretm", "1dcikis", "2dogrenci", "2dogretmen", "2dcikis", "3dogrenci", "3dogretmen", "3dcikis", "4dogrenci", "4dogretmen", "4dcikis", "5dogrenci", "5dogretmen", "5dcikis", "6dogrenci", "6dogretmen", "6dcikis", "7dogrenci", "7dogretmen", "7dcikis", "8dogrenci", "8dogretmen", "8dcikis", "9dogrenci", "9dogretmen", "9dcikis", "10dogrenci", "10dogretmen", "10dcikis", "11dogrenci", "11dogretmen", "11dcikis", "12dogrenci", "12dogretmen", "12dcikis") VALUES
    ('Perşembe', '08:25', '08:30', '09:10', '09:18', '09:20', '10:00', '10:08', '10:10', '10:50', '10:58', '11:00', '11:40', '12:28', '12:30', '13:10', '13:18', '13:20', '14:00', '14:08', '14:10', '14:50', '14:58', '15:00', '15:40', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx');
INSERT INTO gunler (gunler, "toplanma", "1dogretm", "1dcikis", "2dogrenci", "2dogretmen", "2dcikis", "3dogrenci", "3dogretmen", "3dcikis", "4dogrenci", "4dogretmen", "4dcikis", "5dogrenci", "5dogretmen", "5dcikis", "6dogrenci", "6dogretmen", "6dcikis", "7dogrenci", "7dogretmen", "7dcikis", "8dogrenci", "8dogretmen", "8dcikis", "9dogrenci", "9dogretmen", "9dcikis", "10dogrenci", "10dogretmen", "10dcikis", "11dogrenci", "11dogretmen", "11dcikis", "12dogrenci", "12dogretmen", "12dcikis") VALUES
    ('Cuma', '08:25', '08:30', '09:10', '09:18', '09:20', '10:00', '10:08', '10:10', '10:50', '10:58', '11:00', '11:40', '12:28', '12:30', '13:10', '13:18', '13:20', '14:00', '14:08', '14:10', '14:50', '14:58', '15:00', '15:40', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx');
INSERT INTO gunler (gunler, "toplanma", "1dogretm", "1dcikis", "2dogrenci", "2dogretmen", "2dcikis", "3dogrenci", "3dogretmen", "3dcikis", "4dogrenci", "4dogretmen", "4dcikis", "5dogrenci", "5dogretmen", "5dcikis", "6dogrenci", "6dogretmen", "6dcikis", "7dogrenci", "7dogretmen", "7dcikis", "8dogrenci", "8dogretmen", "8dcikis", "9dogrenci", "9dogretmen", "9dcikis", "10dogrenci", "10dogretmen", "10dcikis", "11dogrenci", "11dogretmen", "11dcikis", "12dogrenci", "12dogretmen", "12dcikis") VALUES
    ('Cumartesi', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx');
INSERT INTO gunler (gunler, "toplanma", "1dogretm", "1dcikis", "2dogrenci", "2dogretmen", "2dcikis", "3dogrenci", "3dogretmen", "3dcikis", "4dogrenci", "4dogretmen", "4dcikis", "5dogrenci", "5dogretmen", "5dcikis", "6dogrenci", "6dogretmen", "6dcikis", "7dogrenci", "7dogretmen", "7dcikis", "8dogrenci", "8dogretmen", "8dcikis", "9dogrenci", "9dogretmen", "9dcikis", "10dogrenci", "10dogretmen", "10dcikis", "11dogrenci", "11dogretmen", "11dcikis", "12dogrenci", "12dogretmen", "12dcikis") VALUES
    ('Pazar', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx', 'xx:xx');
CREATE TABLE calmasuresi (
    ogrzili TEXT,
    ogretzili TEXT,
    derscikzili TEXT,
    ogrgiris TEXT,
    ogretgiris TEXT,
    derscikis TEXT,
    ogrgirses TEXT,
    ogretgirses TEXT,
    derscikisses TEXT,
    istmars TEXT,
    tmuzikses TEXT,
    muzikcalsin TEXT,
    ten1 TEXT,
    ten2 TEXT,
    ten3 TEXT,
    ten4 TEXT,
    ten5 TEXT,
    ten6 TEXT,
    ten7 TEXT,
    ten8 TEXT,
    ten9 TEXT,
    ten10 TEXT,
    ten11 TEXT,
    marsses TEXT,
    acilis TEXT,
    systray TEXT,
    cpders TEXT,
    anases TEXT
);
INSERT INTO calmasuresi (ogrzili, ogretzili, derscikzili, ogrgiris, ogretgiris, derscikis, ogrgirses, ogretgirses, derscikisses, istmars, tmuzikses, muzikcalsin, ten1, ten2, ten3, ten4, ten5, ten6, ten7, ten8, ten9, ten10, ten11, marsses, acilis, systray, cpders, anases) VALUES (
    '@VELORIN_SOUND_DIR@/zil-ogrenci.mp3', '@VELORIN_SOUND_DIR@/zil-ogretmen.mp3', '@VELORIN_SOUND_DIR@/zil-cikis.mp3', '10', '10', '15', '80', '80', '85', '', '60', 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False', '0', 'False', 'False', 'False', '95');
CREATE TABLE baslik (
    baslik TEXT
);
INSERT INTO baslik (baslik) VALUES ('Okulumuzun Zil Sistemi');
-- The school calendar: holidays from baslangic to bitis (both "YYYY-MM-DD",
-- both days included), and dates on which the row of gunler named in
-- ozelgunler.gunler rings instead of the weekday's.
CREATE TABLE tatiller (
    baslangic TEXT,
    bitis TEXT,
    ad TEXT
);
CREATE TABLE ozelgunler (
    tarih TEXT,
    gunler TEXT
);
COMMIT;
