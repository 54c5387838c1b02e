// Intr: the one DOS service the game uses. Interrupt 0x33 reaches our mouse driver; every other
// interrupt number returns with the registers untouched.
#include "platform/dos.h"

#include "platform/mousedriver.h"

void Intr(int IntNo, Registers& Regs) {
  if (IntNo == 0x33) MouseDriverCall(Regs.AX, Regs.BX, Regs.CX, Regs.DX);
}
