// The failure report that the programs write, as the page's driver
// recognises it on the screen: its first line names the class, the module
// and the address at which the failure was raised, eight hexadecimal
// digits that vary from build to build,
//
//   Exception EInOutError in module rootcalc at 0000178A.
//
// and an access violation's message names the instruction's address,
// absolute, eight digits in the 32-bit WebAssembly programs. The same
// pattern for the Python tests is tests/transcripts/failure_report.py.
'use strict';

const MASK = 'XXXXXXXX';
const ADDRESS = /(in module \S+ at )[0-9A-F]{8}\./g;
const INSTRUCTION_ADDRESS = /(at address )[0-9A-F]{8}( in module )/g;

// A line of the screen with both addresses masked.
function maskedRow(row) {
  return row.replace(ADDRESS, `$1${MASK}.`).replace(INSTRUCTION_ADDRESS, `$1${MASK}$2`);
}

module.exports = {MASK, maskedRow};
