-- The location-fields database "LocFields.sqlite": the program's data dictionary
-- of the modelling suite's project database. The build makes the database from
-- this file with the sqlite3 command; the program only reads it.

BEGIN TRANSACTION;

-- The standard columns of the suite's Location table. Every other Location column
-- is one the user added (an optional field).
CREATE TABLE ddField (
    FieldName NVARCHAR (64) NOT NULL PRIMARY KEY COLLATE NOCASE,
    ShortDesc NVARCHAR (128)
);

INSERT INTO ddField (FieldName, ShortDesc) VALUES
    ('BhId', 'Key of the borehole'),
    ('Name', 'Borehole name'),
    ('Easting', 'Easting of the collar'),
    ('Northing', 'Northing of the collar'),
    ('Elevation', 'Ground elevation at the collar'),
    ('CollarElevation', 'Elevation of the top of the casing'),
    ('CollarOffset', 'Height of the collar above the ground'),
    ('TotalDepth', 'Depth of the borehole'),
    ('Comments', 'Notes on the borehole'),
    ('dd_lon', 'Longitude in decimal degrees'),
    ('dd_lat', 'Latitude in decimal degrees'),
    ('SymbolTypeId', 'Map symbol of the borehole'),
    ('Color', 'Colour of the map symbol'),
    ('ShowOnMap', 'Whether maps show the borehole'),
    ('Surveyed', 'Whether the collar position was surveyed');

-- Which data kind of the program each suite table holds, as the name of the kind.
--
-- Keep exactly one table per track kind (Point, Interval, TmInterval, PText,
-- IText): the track readers ignore the table name they are handed and always read
-- their own table, so a second table of such a kind would be read twice.
--
-- Only Lithology and Stratigraphy are wrLithology: the lithology reader reads the
-- Stratigraphy table for any table name other than Lithology.
--
-- HydroStratigraphy stays unmapped: no reader or writer of the program knows its
-- rows.
--
-- The Symbol table holds both symbol kinds; a point-symbol list and a symbol list
-- both go there, and it is read as point symbols.
CREATE TABLE ddTable (
    TableName NVARCHAR (64) NOT NULL COLLATE NOCASE,
    WelmoraType NVARCHAR (32) NOT NULL,
    PRIMARY KEY (TableName, WelmoraType)
);

INSERT INTO ddTable (TableName, WelmoraType) VALUES
    ('Point', 'wrPoint'),
    ('Interval', 'wrInterval'),
    ('TmInterval', 'wrTmInterval'),
    ('PText', 'wrPointText'),
    ('IText', 'wrIntervalText'),
    ('Lithology', 'wrLithology'),
    ('Stratigraphy', 'wrLithology'),
    ('Aquifer', 'wrWaterLevel'),
    ('WellConstruction', 'wrWellConstruction'),
    ('Symbol', 'wrPtSymbol'),
    ('Symbol', 'wrSymbol'),
    ('Orientation', 'wrOrientation'),
    ('Vector', 'wrTadpole'),
    ('Fracture', 'wrFracture'),
    ('Pattern', 'wrFill'),
    ('Bitmap', 'wrBitmap');

COMMIT;
