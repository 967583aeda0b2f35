-- Suite database, PostgreSQL dialect: the same tables, columns, kinds, sizes, keys and
-- defaults as sqlite.sql (a test compares them column by column).
--
-- Kinds: SMALLINT 16-bit, INTEGER 32-bit, DOUBLE PRECISION 64-bit float, CHAR(n) fixed text
-- (the server pads it with blanks; the db layer reads it without them), VARCHAR(n) variable
-- text, TEXT memo, BYTEA binary, TIMESTAMP(3) date-times to the millisecond; the date-time 0
-- is 1899-12-30 00:00:00. The database is UTF8. Numbered keys are identity columns.
--
-- The role that runs this script owns every object. At its end come the two group roles of
-- the suite's users (shared by every suite database of the cluster) and their privileges.
--
-- Statements are separated by semicolons; a $$ body may hold its own.

-- ---------------------------------------------------------------------------------------
-- Companies

CREATE TABLE GN_EMPRE (
  COD_EMPR  SMALLINT NOT NULL,
  INI_EMPR  CHAR(10) NOT NULL,
  NOM_EMPR  CHAR(80) NOT NULL,
  BMP_REPO  BYTEA,
  NIT_EMPR  DOUBLE PRECISION NOT NULL,
  PAI_EMPR  SMALLINT,
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  CONSTRAINT PK_GN_EMPRE PRIMARY KEY (COD_EMPR)
);

-- ---------------------------------------------------------------------------------------
-- Budget scenarios. Every table carries the scenario key COD_EMPR, ANO_PRES, SEC_PRES; the
-- primary key adds the row's own key within the scenario, so a copied row that already
-- exists is refused. The detail tables NM_PREDC and NM_PREME share COD_CONC with their head
-- NM_PRECR but carry no foreign key: a copy writes the details even when a head row failed.

CREATE TABLE NM_PREPA (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  FIL_TROS  CHAR(1),
  POR_AMIN  DOUBLE PRECISION,
  COD_SUEL  SMALLINT,
  COD_FIJ1  SMALLINT,
  COD_FIJ2  SMALLINT,
  COD_FIJ3  SMALLINT,
  COD_INTE  SMALLINT,
  SEC_PRES  SMALLINT NOT NULL,
  MAN_MACP  CHAR(1) DEFAULT 'N',
  TAS_CONV  DOUBLE PRECISION,
  CONSTRAINT PK_NM_PREPA PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES)
);

CREATE TABLE NM_PREAU (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  COD_TNOM  SMALLINT NOT NULL,
  COD_GPRO  SMALLINT NOT NULL,
  COD_CARG  CHAR(6) NOT NULL,
  MES_AUME  SMALLINT NOT NULL,
  POR_AUME  DOUBLE PRECISION,
  OTR_AUME  CHAR(1),
  MES_OAUM  SMALLINT,
  POR_OAUM  DOUBLE PRECISION,
  SEC_PRES  SMALLINT NOT NULL,
  CONSTRAINT PK_NM_PREAU PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, COD_TNOM, COD_GPRO, COD_CARG, MES_AUME)
);

CREATE TABLE NM_PREIN (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  FEC_CORT  TIMESTAMP(3),
  TIP_EMPL  CHAR(1),
  COD_EMPL  DOUBLE PRECISION NOT NULL,
  NRO_CONT  CHAR(12) NOT NULL,
  SUE_BASI  DOUBLE PRECISION,
  CON_FIJ1  DOUBLE PRECISION,
  CON_FIJ2  DOUBLE PRECISION,
  CON_FIJ3  DOUBLE PRECISION,
  COD_TNOM  SMALLINT,
  COD_GPRO  SMALLINT,
  COD_CARG  CHAR(6),
  COD_CCOS  SMALLINT,
  COD_ARBO  SMALLINT,
  IDE_ARBO  CHAR(2),
  COD_NIV1  INTEGER,
  COD_NIV2  INTEGER,
  COD_NIV3  INTEGER,
  COD_NIV4  INTEGER,
  COD_NIV5  INTEGER,
  COD_NIV6  INTEGER,
  COD_NIV7  INTEGER,
  RMT_NIVE  INTEGER,
  MES_AUME  SMALLINT,
  POR_AUME  DOUBLE PRECISION,
  MES_OAUM  SMALLINT,
  POR_OAUM  DOUBLE PRECISION,
  FEC_SUEL  TIMESTAMP(3),
  TIP_SALA  CHAR(1),
  FEC_INGR  TIMESTAMP(3),
  SEC_PRES  SMALLINT NOT NULL,
  FEC_VENC  TIMESTAMP(3),
  IND_SIND  CHAR(1),
  COD_CENP  SMALLINT,
  PRE_ESTA  CHAR(1),
  CAR_PROY  CHAR(6) DEFAULT '',
  RMT_PLAN  INTEGER,
  COD_ESCA  CHAR(5),
  TIP_MANO  CHAR(1),
  TIP_CARG  CHAR(3),
  TIP_CONT  CHAR(1),
  TIP_REMU  CHAR(1),
  POR_REMU  DOUBLE PRECISION,
  FEC_CONT  TIMESTAMP(3),
  TIP_RETE  CHAR(1),
  FOR_PAGO  CHAR(1),
  IND_ACTI  CHAR(1),
  FEC_NOMB  TIMESTAMP(3),
  RES_NOMB  CHAR(10),
  FEC_POSE  TIMESTAMP(3),
  RES_POSE  CHAR(10),
  COD_MDEJ  CHAR(5),
  RES_DEJA  CHAR(10),
  FEC_DEJA  TIMESTAMP(3),
  REG_CESA  CHAR(1),
  FEC_CESA  TIMESTAMP(3),
  FEC_VACA  TIMESTAMP(3),
  FEC_ANTI  TIMESTAMP(3),
  FEC_RESO  TIMESTAMP(3),
  VAL_FIJ4  DOUBLE PRECISION,
  CAN_FIJ4  DOUBLE PRECISION,
  FEC_FIJ4  TIMESTAMP(3),
  VAL_FIJ5  DOUBLE PRECISION,
  CAN_FIJ5  DOUBLE PRECISION,
  FEC_FIJ5  TIMESTAMP(3),
  VAL_FIJ6  DOUBLE PRECISION,
  CAN_FIJ6  DOUBLE PRECISION,
  FEC_FIJ6  TIMESTAMP(3),
  VAL_FIJ7  DOUBLE PRECISION,
  CAN_FIJ7  DOUBLE PRECISION,
  FEC_FIJ7  TIMESTAMP(3),
  VAL_FIJ8  DOUBLE PRECISION,
  CAN_FIJ8  DOUBLE PRECISION,
  FEC_FIJ8  TIMESTAMP(3),
  TIP_REGI  CHAR(1),
  TIP_PENS  CHAR(1),
  CONSTRAINT PK_NM_PREIN PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, COD_EMPL, NRO_CONT)
);

CREATE TABLE NM_PREEM (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  MES_PRES  SMALLINT NOT NULL,
  COD_EMPL  DOUBLE PRECISION NOT NULL,
  NRO_CONT  CHAR(12) NOT NULL,
  COD_CONC  SMALLINT NOT NULL,
  CAN_CONC  DOUBLE PRECISION,
  VAL_CONC  DOUBLE PRECISION,
  SEC_PRES  SMALLINT NOT NULL,
  CONSTRAINT PK_NM_PREEM PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, MES_PRES, COD_EMPL, NRO_CONT, COD_CONC)
);

CREATE TABLE NM_PRECR (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  COD_CONC  SMALLINT NOT NULL,
  VAL_PREA  DOUBLE PRECISION,
  SEC_PRES  SMALLINT NOT NULL,
  PRE_MESE  CHAR(1),
  TIP_CLAS  CHAR(1),
  CONSTRAINT PK_NM_PRECR PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC)
);

CREATE TABLE NM_PREDC (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  COD_CONC  SMALLINT NOT NULL,
  COD_CARG  CHAR(6) NOT NULL,
  SEC_PRES  SMALLINT NOT NULL,
  CONSTRAINT PK_NM_PREDC PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC, COD_CARG)
);

CREATE TABLE NM_PREME (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  COD_CONC  SMALLINT NOT NULL,
  SEC_PRES  SMALLINT NOT NULL,
  MES_PRES  SMALLINT NOT NULL,
  COD_CARG  CHAR(6) NOT NULL,
  VAL_CLAS  CHAR(6),
  VAL_PRES  DOUBLE PRECISION,
  CONSTRAINT PK_NM_PREME PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, COD_CONC, MES_PRES, COD_CARG)
);

CREATE TABLE NM_PRCCO (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  SEC_PRES  SMALLINT NOT NULL,
  COD_CCOS  SMALLINT NOT NULL,
  COD_CONC  SMALLINT NOT NULL,
  CAN_CONC  DOUBLE PRECISION,
  VAL_CONC  DOUBLE PRECISION,
  CONSTRAINT PK_NM_PRCCO PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, COD_CCOS, COD_CONC)
);

CREATE TABLE NM_PRECC (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  ANO_PRES  SMALLINT NOT NULL,
  SEC_PRES  SMALLINT NOT NULL,
  COD_CCOS  SMALLINT NOT NULL,
  COD_CONC  SMALLINT NOT NULL,
  CAN_CONC  DOUBLE PRECISION,
  VAL_CONC  DOUBLE PRECISION,
  COD_CARG  VARCHAR(6) NOT NULL,
  CONSTRAINT PK_NM_PRECC PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, COD_CCOS, COD_CONC, COD_CARG)
);

-- ---------------------------------------------------------------------------------------
-- Process log: program master, log heads, error lines, process register.

CREATE TABLE GN_PROGR (
  COD_PROG  CHAR(8) NOT NULL,
  NOM_PROG  VARCHAR(80),
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  CONSTRAINT PK_GN_PROGR PRIMARY KEY (COD_PROG)
);

-- Programs are looked up without regard to letter case: one row per code in any case.
CREATE UNIQUE INDEX UX_GN_PROGR_COD_PROG ON GN_PROGR (UPPER(COD_PROG));

CREATE TABLE GN_LOGPR (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  RMT_LOGP  INTEGER NOT NULL,
  COD_USUA  CHAR(8) NOT NULL,
  COD_PROG  CHAR(8) NOT NULL,
  FEC_PROC  TIMESTAMP(3),
  HOR_INIC  TIMESTAMP(3),
  HOR_FINA  TIMESTAMP(3),
  IND_ERRO  CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_GN_LOGPR PRIMARY KEY (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG)
);

-- RMT_ERRO is numbered by the database: an insert that leaves it out gets the next number,
-- never reused. The whole log key stays unique and indexed for the
-- statements that find a key's rows by company, log number, user, program and thread.
CREATE TABLE GN_DLOGE (
  ACT_USUA  VARCHAR(8) NOT NULL,
  ACT_HORA  TIMESTAMP(3) NOT NULL,
  ACT_ESTA  CHAR(1) NOT NULL,
  COD_EMPR  SMALLINT NOT NULL,
  RMT_LOGP  INTEGER NOT NULL,
  COD_USUA  CHAR(8) NOT NULL,
  COD_PROG  CHAR(8) NOT NULL,
  FEC_PROC  TIMESTAMP(3) NOT NULL,
  RMT_ERRO  INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  RMT_THRD  INTEGER NOT NULL,
  TXT_ERRO  TEXT,
  CONSTRAINT UK_GN_DLOGE UNIQUE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, RMT_ERRO)
);

CREATE TABLE GN_RGPRO (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  RMT_IPRO  INTEGER NOT NULL,
  COD_USUA  CHAR(8) NOT NULL,
  COD_PROG  CHAR(8) NOT NULL,
  FEC_PROC  TIMESTAMP(3),
  HOR_INIC  TIMESTAMP(3),
  HOR_FINA  TIMESTAMP(3),
  EST_PROC  CHAR(1),
  TXT_PROC  VARCHAR(255),
  CONSTRAINT PK_GN_RGPRO PRIMARY KEY (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG)
);

-- ---------------------------------------------------------------------------------------
-- Record counters and flag rows. GN_CORMT is written without a column list: exactly these
-- three columns, in this order, and no audit columns. Table names are stored in upper case.

CREATE TABLE GN_CORMT (
  COD_EMPR  SMALLINT NOT NULL,
  NOM_TABL  VARCHAR(30) NOT NULL,
  RMT_MAXI  INTEGER,
  CONSTRAINT PK_GN_CORMT PRIMARY KEY (COD_EMPR, NOM_TABL)
);

CREATE TABLE GN_DLOGF (
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  COD_EMPR  SMALLINT NOT NULL,
  RMT_LOGP  INTEGER,
  COD_USUA  CHAR(8),
  COD_PROG  CHAR(8),
  FEC_PROC  TIMESTAMP(3),
  RMT_FLAG  INTEGER NOT NULL,
  TXT_FLAG  VARCHAR(1024),
  CONSTRAINT PK_GN_DLOGF PRIMARY KEY (COD_EMPR, RMT_FLAG)
);

-- ---------------------------------------------------------------------------------------
-- Political division: countries, and departments, municipalities and localities in one
-- table (a department has cod_mpio 0, a municipality cod_loca 0).

CREATE TABLE gn_paise (
  cod_pais  SMALLINT NOT NULL,
  nom_pais  VARCHAR(40),
  abr_pais  VARCHAR(8),
  ind_pais  INTEGER,
  cod_mone  SMALLINT,
  act_usua  VARCHAR(8),
  act_hora  TIMESTAMP(3),
  act_esta  VARCHAR(1),
  CONSTRAINT pk_gn_paise PRIMARY KEY (cod_pais)
);

CREATE TABLE gn_divip (
  cod_pais  SMALLINT NOT NULL,
  cod_dpto  SMALLINT NOT NULL,
  cod_mpio  SMALLINT NOT NULL DEFAULT 0,
  cod_loca  SMALLINT NOT NULL DEFAULT 0,
  nom_mpio  VARCHAR(30),
  act_usua  VARCHAR(8),
  act_hora  TIMESTAMP(3),
  act_esta  VARCHAR(1),
  CONSTRAINT pk_gn_divip PRIMARY KEY (cod_pais, cod_dpto, cod_mpio, cod_loca)
);

-- ---------------------------------------------------------------------------------------
-- Application server: users, sessions and the help keys of the programs.

-- Each user logs in as a database role of its own (the code in lower case, a member of
-- norvia_usuarios and norvia_lectura), whose password the server keeps as a SCRAM-SHA-256
-- verifier: HSH_CLAV stays NULL here. IND_ACTI 'S' lets the user log in, 'N' refuses.
CREATE TABLE GN_USUAR (
  COD_USUA  CHAR(8) NOT NULL,
  NOM_USUA  VARCHAR(80),
  HSH_CLAV  VARCHAR(128),
  TIP_USUA  CHAR(1) NOT NULL,
  IND_ACTI  CHAR(1) NOT NULL DEFAULT 'S',
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  CONSTRAINT PK_GN_USUAR PRIMARY KEY (COD_USUA)
);

-- RMT_SESI is the session id that the process log stores as its log number: numbered by
-- the database and never reused, also after the newest sessions are deleted.
CREATE TABLE GN_SESIO (
  RMT_SESI  INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  COD_USUA  CHAR(8) NOT NULL REFERENCES GN_USUAR (COD_USUA),
  COD_EMPR  SMALLINT NOT NULL REFERENCES GN_EMPRE (COD_EMPR),
  HOR_APER  TIMESTAMP(3) NOT NULL,
  HOR_CIER  TIMESTAMP(3),
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1)
);

-- Refused logins, as on SQLite. Here the server itself checks the roles' passwords before a
-- client reaches any table: the table stays for the server's own tools, with no privilege
-- for the suite's roles.
CREATE TABLE GN_INTEN (
  RMT_INTE  INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  COD_USUA  VARCHAR(80) NOT NULL,
  HOR_INTE  TIMESTAMP(3) NOT NULL
);
CREATE INDEX IX_GN_INTEN_COD_USUA ON GN_INTEN (COD_USUA, HOR_INTE);

-- Help keys of a program, in the order SEC_AYUD; the server answers a program's keys as
-- one comma text.
CREATE TABLE GN_AYUDA (
  COD_PROG  CHAR(8) NOT NULL REFERENCES GN_PROGR (COD_PROG),
  SEC_AYUD  SMALLINT NOT NULL,
  LLA_AYUD  VARCHAR(120) NOT NULL,
  ACT_USUA  CHAR(8),
  ACT_HORA  TIMESTAMP(3),
  ACT_ESTA  CHAR(1),
  CONSTRAINT PK_GN_AYUDA PRIMARY KEY (COD_PROG, SEC_AYUD)
);

-- ---------------------------------------------------------------------------------------
-- Roles. norvia_usuarios may do what the module's work needs and no more; norvia_lectura may
-- only read, and only what a client's query may read. Neither has any privilege on the
-- server's own tables (users, sessions and what the server adds beside them): the server
-- reaches those in its own functions. Each user's login role is a member of both.

DO $$
BEGIN
  CREATE ROLE norvia_usuarios NOLOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL;
END
$$;

DO $$
BEGIN
  CREATE ROLE norvia_lectura NOLOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL;
END
$$;

GRANT USAGE ON SCHEMA public TO norvia_usuarios, norvia_lectura;

-- The login's own session, reached only through these two functions, which run with the
-- owner's privileges and act on the row of the logged-in role alone (session_user).
-- norvia_abrir_sesion answers no row for a role that is no user of this database, the user
-- without a session number when it is inactive, else the number of the new session row.
CREATE FUNCTION norvia_abrir_sesion(p_empresa SMALLINT, p_hora TIMESTAMP(3),
    OUT o_sesion INTEGER, OUT o_usuario CHAR(8), OUT o_tipo CHAR(1), OUT o_activo CHAR(1))
  RETURNS SETOF RECORD
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp
AS $$
DECLARE
  u RECORD;
BEGIN
  SELECT us.COD_USUA, us.TIP_USUA, us.IND_ACTI INTO u
    FROM GN_USUAR us
   WHERE LOWER(TRIM(us.COD_USUA)) = session_user::TEXT
   ORDER BY us.COD_USUA
   LIMIT 1;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  o_usuario := u.COD_USUA;
  o_tipo := u.TIP_USUA;
  o_activo := u.IND_ACTI;
  IF u.IND_ACTI <> 'N' THEN
    INSERT INTO GN_SESIO (COD_USUA, COD_EMPR, HOR_APER, ACT_USUA, ACT_HORA, ACT_ESTA)
    VALUES (u.COD_USUA, p_empresa, p_hora, u.COD_USUA, p_hora, 'A')
    RETURNING RMT_SESI INTO o_sesion;
  END IF;
  RETURN NEXT;
END
$$;

CREATE FUNCTION norvia_cerrar_sesion(p_sesion INTEGER, p_hora TIMESTAMP(3))
  RETURNS VOID
  LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp
AS $$
  UPDATE GN_SESIO SET HOR_CIER = p_hora
   WHERE RMT_SESI = p_sesion AND HOR_CIER IS NULL AND LOWER(TRIM(COD_USUA)) = session_user::TEXT
$$;

REVOKE ALL ON FUNCTION norvia_abrir_sesion(SMALLINT, TIMESTAMP), norvia_cerrar_sesion(INTEGER, TIMESTAMP)
  FROM PUBLIC;
GRANT EXECUTE ON FUNCTION norvia_abrir_sesion(SMALLINT, TIMESTAMP), norvia_cerrar_sesion(INTEGER, TIMESTAMP)
  TO norvia_usuarios;
REVOKE ALL ON GN_USUAR, GN_SESIO, GN_INTEN FROM PUBLIC;

-- The budget scenarios: read the source, insert the copy.
GRANT SELECT, INSERT ON NM_PREPA, NM_PREAU, NM_PREIN, NM_PREEM, NM_PRECR, NM_PREDC, NM_PREME,
  NM_PRCCO, NM_PRECC TO norvia_usuarios;
-- The process log: lines inserted and appended to, logs and process registers cleared.
GRANT SELECT, INSERT, UPDATE, DELETE ON GN_DLOGE TO norvia_usuarios;
GRANT SELECT, DELETE ON GN_LOGPR, GN_RGPRO TO norvia_usuarios;
-- Record counters (drawn under an exclusive lock, which takes UPDATE) and flag rows.
GRANT SELECT, INSERT, UPDATE ON GN_CORMT TO norvia_usuarios;
GRANT SELECT, INSERT ON GN_DLOGF TO norvia_usuarios;
-- Reference data.
GRANT SELECT ON GN_EMPRE, GN_PROGR, GN_AYUDA, gn_paise, gn_divip TO norvia_usuarios;

GRANT SELECT ON GN_EMPRE, NM_PREPA, NM_PREAU, NM_PREIN, NM_PREEM, NM_PRECR, NM_PREDC, NM_PREME,
  NM_PRCCO, NM_PRECC, GN_PROGR, GN_LOGPR, GN_DLOGE, GN_RGPRO, GN_CORMT, GN_DLOGF, gn_paise,
  gn_divip, GN_AYUDA TO norvia_lectura;
