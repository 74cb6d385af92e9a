-- Quorlan paddock store: schema.
-- Column order is part of the file format: the program reads and writes
-- the paddock tables and the coefficient tables by column position.

PRAGMA application_id = 1364347982; -- 'QRLN'
PRAGMA user_version = 1;

-- Saved paddocks as the user saw them (texts of the chosen entries) and the results.

CREATE TABLE farmInfo (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    paddock TEXT,
    enterprise TEXT,
    state TEXT,
    region TEXT,
    slope TEXT,
    shape TEXT,
    waterlogged TEXT,
    feature TEXT,
    waterway TEXT,
    soil TEXT,
    groundwater TEXT,
    pbi TEXT,
    rainfall REAL,
    spttype TEXT,
    spt TEXT,
    prate TEXT,
    nrate TEXT,
    hotspot TEXT,
    effluent TEXT,
    timing TEXT,
    erate TEXT,
    emethod TEXT,
    stockrate TEXT,
    pasture TEXT,
    groundcover TEXT,
    irrigation TEXT,
    regionno INTEGER,
    prunoff TEXT,
    psubsurface TEXT,
    pdrainage TEXT,
    nrunoff TEXT,
    nsubsurface TEXT,
    ndrainage TEXT,
    nemission TEXT,
    whyprunoff TEXT,
    whypsubsurface TEXT,
    whypdrainage TEXT,
    whynrunoff TEXT,
    whynsubsurface TEXT,
    whyndrainage TEXT,
    whynemission TEXT
);

CREATE INDEX farmInfo_name_paddock ON farmInfo (name, paddock);

-- Saved paddocks in coded form (list indexes) for reloading the screens.

CREATE TABLE farmCode (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    paddock TEXT,
    enterprise TEXT,
    state TEXT,
    region TEXT,
    slope INTEGER,
    shape INTEGER,
    waterlogged INTEGER,
    feature INTEGER,
    waterway TEXT,
    soil INTEGER,
    groundwater INTEGER,
    pbi INTEGER,
    rainfall INTEGER,
    spttype TEXT,
    spt INTEGER,
    prate INTEGER,
    nrate INTEGER,
    hotspot INTEGER,
    effluent TEXT,
    timing INTEGER,
    erate INTEGER,
    emethod INTEGER,
    stockrate INTEGER,
    pasture INTEGER,
    groundcover TEXT,
    irrigation TEXT,
    regionno INTEGER,
    prunoff TEXT,
    psubsurface TEXT,
    pdrainage TEXT,
    nrunoff TEXT,
    nsubsurface TEXT,
    ndrainage TEXT,
    nemission TEXT,
    whyprunoff TEXT,
    whypsubsurface TEXT,
    whypdrainage TEXT,
    whynrunoff TEXT,
    whynsubsurface TEXT,
    whyndrainage TEXT,
    whynemission TEXT
);

CREATE INDEX farmCode_name_paddock ON farmCode (name, paddock);

-- Regional coefficient tables, one row per agricultural region (ID = region number 1 to 29).
-- Position 0 is ID, position 1 the region name, the coefficients follow from position 2.

CREATE TABLE n_runoff (
    ID INTEGER PRIMARY KEY,
    region TEXT NOT NULL,
    source REAL NOT NULL,
    transport REAL NOT NULL,
    w_slope REAL NOT NULL,
    w_soil REAL NOT NULL,
    w_feature REAL NOT NULL,
    w_shape REAL NOT NULL,
    w_rainfall REAL NOT NULL,
    w_waterlogged REAL NOT NULL,
    w_cover_transport REAL NOT NULL,
    w_distance REAL NOT NULL,
    w_dominant REAL NOT NULL,
    w_timing REAL NOT NULL,
    w_cover_source REAL NOT NULL,
    w_nsourcerate REAL NOT NULL,
    w_rate REAL NOT NULL,
    w_effluenttiming REAL NOT NULL,
    w_hotspot REAL NOT NULL
);

CREATE TABLE n_subsurface (
    ID INTEGER PRIMARY KEY,
    region TEXT NOT NULL,
    source REAL NOT NULL,
    transport REAL NOT NULL,
    w_rainfall REAL NOT NULL,
    w_soil REAL NOT NULL,
    w_distance REAL NOT NULL,
    w_dominant REAL NOT NULL,
    w_timing REAL NOT NULL,
    w_hotspot REAL NOT NULL,
    w_nsourcerate REAL NOT NULL,
    w_rate REAL NOT NULL
);

CREATE TABLE n_drainage (
    ID INTEGER PRIMARY KEY,
    region TEXT NOT NULL,
    source REAL NOT NULL,
    transport REAL NOT NULL,
    w_rainfall REAL NOT NULL,
    w_dominant REAL NOT NULL,
    w_groundwater REAL NOT NULL,
    w_soilinverse REAL NOT NULL,
    w_timing REAL NOT NULL,
    w_hotspot REAL NOT NULL,
    w_nsourcerate REAL NOT NULL,
    w_rate REAL NOT NULL
);

CREATE TABLE n_gaseous (
    ID INTEGER PRIMARY KEY,
    region TEXT NOT NULL,
    w_timing REAL NOT NULL,
    w_effluenttiming REAL NOT NULL,
    w_hotspot REAL NOT NULL,
    w_nsourcerate REAL NOT NULL,
    w_rate REAL NOT NULL,
    w_waterlogged REAL NOT NULL
);

CREATE TABLE p_runoff (
    ID INTEGER PRIMARY KEY,
    region TEXT NOT NULL,
    source REAL NOT NULL,
    transport REAL NOT NULL,
    w_timing REAL NOT NULL,
    w_spt REAL NOT NULL,
    w_hotspot REAL NOT NULL,
    w_psourcerate REAL NOT NULL,
    w_cover_source REAL NOT NULL,
    w_pbiinverse REAL NOT NULL,
    w_effluenttiming REAL NOT NULL,
    w_rate REAL NOT NULL,
    w_slope REAL NOT NULL,
    w_soil REAL NOT NULL,
    w_feature REAL NOT NULL,
    w_shape REAL NOT NULL,
    w_rainfall REAL NOT NULL,
    w_waterlogged REAL NOT NULL,
    w_cover_transport REAL NOT NULL,
    w_distance REAL NOT NULL,
    w_dominant REAL NOT NULL
);

CREATE TABLE p_subsurface (
    ID INTEGER PRIMARY KEY,
    region TEXT NOT NULL,
    source REAL NOT NULL,
    transport REAL NOT NULL,
    w_rainfall REAL NOT NULL,
    w_soil REAL NOT NULL,
    w_distance REAL NOT NULL,
    w_dominant REAL NOT NULL,
    w_timing REAL NOT NULL,
    w_psourcerate REAL NOT NULL,
    w_rate REAL NOT NULL,
    w_spt REAL NOT NULL,
    w_hotspot REAL NOT NULL,
    w_pbi REAL NOT NULL
);

CREATE TABLE p_drainage (
    ID INTEGER PRIMARY KEY,
    region TEXT NOT NULL,
    source REAL NOT NULL,
    transport REAL NOT NULL,
    w_rainfall REAL NOT NULL,
    w_dominant REAL NOT NULL,
    w_groundwater REAL NOT NULL,
    w_soilinverse REAL NOT NULL,
    w_timing REAL NOT NULL,
    w_psourcerate REAL NOT NULL,
    w_rate REAL NOT NULL,
    w_spt REAL NOT NULL,
    w_hotspot REAL NOT NULL,
    w_pbi REAL NOT NULL
);
