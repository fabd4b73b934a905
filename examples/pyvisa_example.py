#!/usr/bin/python3
"""Drives the supply through the running QS500 program with PyVISA's pure-Python backend."""
import sys

import pyvisa

port = int(sys.argv[1]) if len(sys.argv) > 1 else 5025
rm = pyvisa.ResourceManager("@py")
supply = rm.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET",
                          read_termination="\n", write_termination="\n", timeout=5000)
try:
    print("identity:", supply.query("*IDN?"))
    supply.write("VOLT 5")
    print("set point:", supply.query("VOLT?"))
    # A refused command leaves no reply, only an entry here.
    print("errors:", supply.query("SYST:ERR?"))
finally:
    supply.close()
    rm.close()
