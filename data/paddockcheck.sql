-- Quorlan paddock store: the side table of saved pairs.
-- The 43 columns of farmInfo and farmCode stay exactly as they are; what the program adds of its own
-- lives here. The program creates the table in a store that lacks it the first time it writes a
-- paddock there, so stores made before it keep working.

-- One row per saved paddock: which farmInfo row and which farmCode row a save wrote together, and a
-- digest of both as they were stored. A pair whose rows no longer give that digest was changed
-- outside the program or damaged; data/README.md says how the digest is formed.
CREATE TABLE IF NOT EXISTS paddockCheck (
    codeID INTEGER PRIMARY KEY,
    infoID INTEGER NOT NULL,
    digest TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS paddockCheck_info ON paddockCheck (infoID);
