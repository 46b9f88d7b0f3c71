/*
 * Holds the program's two informational texts; nothing here reads options, files or the
 * environment. The help is one fixed literal handed out as a view, while the version text is put
 * together from programVersion and buildOrigin() at each call. Both end with a line feed, so a
 * caller can write them as they are.
 */
#include "setup/usage_text.h"

#include "model/program_title.h"

// The view points at a string literal, which lives as long as the program, so callers may keep it
// and nothing is allocated. No part of the text is worked out from the code it describes: a
// switch, key, default or limit changed elsewhere must be changed here by hand too. The "up to 32"
// forms of ProgramMark, for one, is written in digits and does not follow kProgramMarkForms. Some
// settings stand in several places, as the history does under /h, /f, CumulativeData,
// QuipletsSaveFile and the list of files.
std::string_view usageText() {
  // The raw literal keeps line breaks and quotes as typed, and its first line begins right after
  // the opening parenthesis so that no blank line comes first. A closing parenthesis directly
  // followed by a double quote would end it early; ("quiplets") is fine because there the quote
  // comes first. Lines stay under 80 columns and in plain ASCII, whose bytes are the same in code
  // page 437 and UTF-8. Switches are described as toggles, so "don't unpack" suits /d only while
  // its key defaults to YES; after ExtractControlDatFile=NO the same toggle means unpack.
  return R"(Usage: quiplets INPUT [OUTPUT] [/SWITCHES...] [--OPTIONS...]
       quiplets --batch INPUT... [--report OUTPUT] [/SWITCHES...] [--OPTIONS]

Counts, conference by conference, which mail programs the members of a QWK
bulletin board use and which one-line quips ("quiplets") went around, and
shows the reports on the screen or writes them to the report file OUTPUT.

INPUT is a QWK packet (.qwk) or a reply packet (.rep), unpacked into the
current directory and removed after the scan; a message file (.dat, .msg),
read where it lies; or @LIST, a list of message files, each followed by its
conference number. Any other name is OUTPUT; "?" shows the help screen.

DOS switches, /x or -x, several in one group (/tb); each toggles the setting
the configuration file left:
  /t  quiplets only               /u  usage reports only
  /b  bar charts only             /n  usage table only
  /x  totals bar chart only       /w  one bar per conference
  /a  report file in ANSI colour  /g  plain and ANSI report files
  /h  keep the history            /fFILE  history in FILE (and /h on)
  /i  read qwikmail.cfg           /q  QNet packet (and /i on)
  /d  don't unpack control.dat    /o  overwrite the report file
  /c  screen colours              /s  BIOS writes (no effect here)
  /1 to /9  units per bar block   /?  the help screen
An argument that begins with '/' and holds a second '/' is a file name,
unless it is a valid switch group such as /t/b or /f/bbs/quiplets.sav.

Long options:
  --blocks       walk QWK message files by the block counts of their headers,
                 as today's packets need, and say what the walk met
  --programs     also name the mail program of each message from its mark
                 line and report them under "Mail programs" (and --blocks)
  --utf8         write the report file and its twin in UTF-8 with line feeds
  --json FILE    write the run as one JSON document (see the manual page)
  --csv FILE     write the usage table as CSV (RFC 4180, UTF-8)
  --html FILE    write the reports as one self-contained web page
  --batch        every file argument is an input: packets, message files
                 and directories (their .qwk, .rep, .msg and messages.dat),
                 counted into one set of reports with a Packets report;
                 packets read in place, nothing written beside them; an
                 input that cannot be read is told and the run ends with 1
  --report FILE  the report file OUTPUT (as OutputFile=)
  --yes          answer every overwrite question yes, noted on stderr
  --quiet        nothing on stdout and no pause, for cron: errors still on
                 stderr, a question nobody answers (no --yes) ends the run
  --help         show this text and exit
  --version      show the version and where the build came from, and exit
  --             end of the options: every later argument is a file name

Configuration keys (quiplets.cfg; Key=value, one a line, the key in any
letter case, '#' begins a comment). A flag is on for YES in any letter case
and off for any other value that begins with a letter (NO, Y, off); a value
that begins with anything else leaves it as it was.
  QuipletsOnly=YES|NO           as /t; default NO
  UsageOnly=YES|NO              as /u; default NO
  BarChartOnly=YES|NO           as /b; default NO
  TableOnly=YES|NO              as /n; default NO
  TotalBarOnly=YES|NO           as /x; default NO
  ConfOnly=YES|NO               as /w; default NO
  ANSI=YES|NO                   as /a; default NO
  ASCIIandANSI=YES|NO           as /g; default NO
  CumulativeData=YES|NO         as /h; default NO
  InterlinkSysOp=YES|NO         as /i; default NO
  QNetPacket=YES|NO             as /q; default NO
  ExtractControlDatFile=YES|NO  as /d; default YES
  ScreenColor=YES|NO            as /c; default YES (NO with NO_COLOR set)
  AutoDeleteOutput=YES|NO       as /o; default NO
  DirectScreenWrite=YES|NO      as /s; default YES
  ScanBlocks=YES|NO             as --blocks; default NO
  ProgramCensus=YES|NO          as --programs; default NO
  ProgramMark=START|NAME[|relay]  a form of mark line for --programs: a line
                                beginning with START names NAME (|relay: a
                                relay tag; an empty NAME: no program); one
                                form a line, up to 32, the line's spaces kept
  AssumeYes=YES|NO              as --yes; default NO
  Quiet=YES|NO                  as --quiet; default NO
  Batch=YES|NO                  as --batch; default NO
  Scale=N                       units per bar block, as /1 to /9; default:
                                worked out from the largest count
  BBSName=TEXT                  the heading's BBS name, spaces kept; default
                                from control.dat
  QwkCfgPath=DIR                where qwikmail.cfg is; default beside INPUT
  QuipletsSaveFile=FILE         as /fFILE; default quiplets.sav
  Archive=PROGRAM               the unpacker; default by the packet's bytes
  InputFile=NAME                INPUT, as on the command line
  OutputFile=NAME               OUTPUT, as on the command line or --report
  ReportCharset=UTF-8|CP437     as --utf8 (also UTF8, 437); default CP437
  JsonFile=FILE                 as --json FILE; default none
  CsvFile=FILE                  as --csv FILE; default none
  HtmlFile=FILE                 as --html FILE; default none
Values end at the first space (BBSName's at the line end); the command line
acts after the file.

Files:
  quiplets.cfg   the configuration: beside the program, else in
                 $XDG_CONFIG_HOME/quiplets (~/.config/quiplets), else
                 /etc/quiplets.cfg
  quiplets.sav   the history (/h): beside the program, or in
                 $XDG_STATE_HOME/quiplets (~/.local/state/quiplets) when the
                 program's directory cannot be written
  messages.dat   the packet's messages, and control.dat its conferences:
                 unpacked into the current directory, removed after the scan
  qwikmail.cfg   the network hub's CONVERT lines (/i, /q)

Environment:
  PATH           where the archivers are found, after the program's own
                 libexec directory (absolute entries only)
  NO_COLOR       any value but an empty one turns the screen colours off
  TERM           "dumb" gets the plain text stream with no pauses

Exit status:
  0  the run ended, or Ctrl-C broke it off
  1  an error, the help screen, a question answered no, or N at "-more-"
  2  an unknown long option, or one without its file name

The manual page quiplets(1) says more.
)";
}

// Returns an owned string, unlike usageText, because its parts are joined at run time. With a
// version of 1.0 and an origin of X it gives the two lines "quiplets 1.0" and "built from X"; an
// empty part leaves its label standing with nothing after it.
std::string versionText() {
  // Each part is made a std::string first, since + does not join a std::string and a
  // std::string_view before C++26. The leftmost + already has a std::string on its right, so two
  // bare literals are never added to each other.
  return "quiplets " + std::string(programVersion) + "\nbuilt from " + std::string(buildOrigin()) + "\n";
}
