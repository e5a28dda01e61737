/*
 * Holds one fixed entry for each BBS choice and hands the entries out as a list or by name. An
 * entry pairs what goes into the node configurations with what the sysop pastes into the BBS, and
 * the two must agree on where the drop file is found and how the node number reaches the door. The
 * texts are templates that still hold their placeholders; nothing here fills them in.
 */
#include "sysop/bbs_profiles.h"

#include <array>

namespace sysop {
namespace {

// Values go by position in the order of BbsProfile's members, and nearly all are string views, so
// two swapped texts still compile. With fewer entries than the stated count, the array is filled
// up with blank ones, whose empty name a search for an empty string would find. The explanations
// of the directory and of where to paste end without a newline, while the extra lines and the
// set-up end with one. In ENiGMA's block {node} is the BBS's own and must stay, unlike {door} and
// {dir}.
constexpr std::array<BbsProfile, 7> kProfiles{{
    {"synchronet", "Synchronet", "",
     "Synchronet names the node's directory in SBBSNODE, where the door looks for the\n"
     "drop file when there is no BBSDir.",
     "; Synchronet's DOOR.SYS names the user by the alias, its DOOR32.SYS by the real name\n"
     "; too: the alias from both, so one user is one character on every node.\n"
     "CallerName Handle\n",
     NodeArgument::Switch,
     "In SCFG, External Programs, Online Programs (Doors): choose a section first (or add\n"
     "one, such as \"Games\"), then add the program:",
     "Name                       NOCTRA\n"
     "Internal Code              NOCTRA\n"
     "Start-up Directory         {dir}\n"
     "Command Line               {door} -N%#\n"
     "Multiple Concurrent Users  Yes\n"
     "I/O Method                 Standard       (or Socket)\n"
     "Native Executable          Yes\n"
     "BBS Drop File Type         DOOR32.SYS     (or GAP DOOR.SYS)\n"
     "Place Drop File In         Node Directory\n"
     "Translate Character Set    Yes\n"},
    {"mystic", "Mystic BBS", "/mystic/temp{node}",
     "Mystic writes DOOR32.SYS into the node's temporary directory.", "", NodeArgument::Switch,
     "In Mystic's menu editor, add a command that runs a DOOR32.SYS door:",
     "Command   D3 (Exec DOOR32 door)\n"
     "Data      {door} -N%N\n"},
    {"enigma", "ENiGMA", "/opt/enigma-bbs/drop/node{node}",
     "ENiGMA writes the drop file into a directory of its own for each node, and\n"
     "deletes it when the door ends.",
     "", NodeArgument::Switch,
     "The door's block, in the menu file (menu.hjson or the file your theme's menus are\n"
     "in), and the entry in the doors menu's submit list that reaches it (N here):",
     "doorNoctra: {\n"
     "  desc: Playing NOCTRA\n"
     "  module: abracadabra\n"
     "  config: {\n"
     "    name: NOCTRA\n"
     "    dropFileType: DOOR32\n"
     "    cmd: {door}\n"
     "    args: [ \"-N{node}\" ]\n"
     "    cwd: {dir}\n"
     "    io: stdio\n"
     "    nodeMax: 0\n"
     "  }\n"
     "}\n"
     "\n"
     "{\n"
     "  value: { command: \"N\" }\n"
     "  action: @menu:doorNoctra\n"
     "}\n"},
    {"wwiv", "WWIV", "/opt/wwiv/e/{node}/temp",
     "WWIV writes its drop files, in lower case, into the node's temporary directory.", "",
     NodeArgument::Switch,
     "In WWIV's chain editor (* at the chain prompt, or //CHEDIT), add a chain:",
     "Filename      {door} -N%N\n"
     "Exec Mode     STDIO\n"
     "Launch From   the BBS root\n"
     "Multi user    Yes\n"},
    {"magicka", "Magicka", "/opt/magicka/node{node}",
     "Magicka writes door32.sys, naming the caller's telnet socket, into the node's\n"
     "directory.",
     "", NodeArgument::BareFirst,
     "In Magicka's doors configuration, the door's command is the wrapper (Magicka runs it\n"
     "with the node and the socket); only stdio = false works, the door then taking the\n"
     "caller's socket from door32.sys:",
     "[NOCTRA]\n"
     "command = {door}\n"
     "stdio = false\n"},
    {"talisman", "Talisman", "",
     "Set BBSDir to the directory Talisman writes the node's drop file into ({node}\n"
     "standing for the node number).",
     "", NodeArgument::Switch,
     "In Talisman's door set-up, the command, with the node number after -N as Talisman\n"
     "writes it:",
     "{door} -N<node>\n"},
    {"none", "no particular BBS", "",
     "Without BBSDir the door looks for the drop file in the directory named by\n"
     "SBBSNODE, then in the directory it is started in, then in the game directory.\n"
     "Set it to where the BBS writes the node's drop file ({node} standing for the node\n"
     "number).",
     "", NodeArgument::Switch,
     "Have the BBS run this for each caller, %n being the node number as the BBS writes\n"
     "it into a command line:",
     "{door} -N%n\n"},
}};

}  // namespace

// The span points into the static table, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const BbsProfile> bbs_profiles() {
  return kProfiles;
}

// The match is exact, letter case included: synchronet is found, Synchronet is not. The pointer
// leads into the table, and the caller must test it for null before use.
const BbsProfile* find_bbs_profile(std::string_view name) {
  for (const BbsProfile& p : kProfiles) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

}  // namespace sysop
