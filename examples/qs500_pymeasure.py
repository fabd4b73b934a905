#!/usr/bin/python3
"""A PyMeasure instrument for the supply behind the running QS500 program, and a short demo.

    /usr/bin/python3 examples/qs500_pymeasure.py --port 5025 --steps 5

sets a few voltages with pauses between them, so the program's plot can be watched following
them, and prints the set point and the measured values of each step. The exit status is 0 only
when the program reported no error.
"""
import argparse
import sys
import time

import pyvisa
from pymeasure.adapters import VISAAdapter
from pymeasure.instruments import Instrument


def _switch_state(reply):
    # The supply answers a switch query with 0/1; ON/OFF is taken too.
    return str(reply).strip().upper() in ("1", "1.0", "ON")


class QS500Program(Instrument):
    """The supply as the running QS500 program passes it on, plus the program's own commands."""

    voltage_setpoint = Instrument.control("VOLT?", "VOLT %.4f", "Voltage set point in volts.")
    current_setpoint = Instrument.control("CURR?", "CURR %.4f", "Current set point in amperes.")
    output_enabled = Instrument.control("OUTP?", "OUTP %d", "Whether the output is on.",
                                        get_process=_switch_state, set_process=int)
    voltage = Instrument.measurement("MEAS:VOLT?", "Voltage measured now, in volts.")
    current = Instrument.measurement("MEAS:CURR?", "Current measured now, in amperes.")
    fetched_voltage = Instrument.measurement(
        "FETC:VOLT?", "The program's latest polled voltage: no traffic on the serial line.")
    busy = Instrument.measurement(
        "SYST:PROG:BUSY?", "What the supply is busy with: NONE, SWEEP, LIST or TEST.")

    def __init__(self, port=5025, host="127.0.0.1", timeout_ms=5000, **kwargs):
        # "@py" keeps PyVISA on its pure-Python backend: no vendor VISA library needed.
        adapter = VISAAdapter(f"TCPIP::{host}::{port}::SOCKET", visa_library="@py",
                              read_termination="\n", write_termination="\n", timeout=timeout_ms)
        # The program answers none of the common *STB?/*OPC? queries.
        super().__init__(adapter, "QS500 program", includeSCPI=False, **kwargs)

    @property
    def id(self):
        """The supply's identification (one string, commas and all)."""
        return self.ask("*IDN?").strip()

    @property
    def program_id(self):
        """The program's name and version."""
        return self.ask("SYST:PROG:IDN?").strip()

    def wait(self, timeout_ms=None):
        """Waits for the end of the run this client started and returns the program's answer
        (DONE, STOPPED, PASS,<date time>, FAIL,<date time> or NONE). None waits without limit."""
        connection = self.adapter.connection
        saved = connection.timeout
        connection.timeout = timeout_ms
        try:
            return self.ask("PROG:WAIT?").strip()
        finally:
            connection.timeout = saved

    def run_test(self, serial=None, timeout_ms=None):
        """Runs the test page's scheme, for the unit `serial` when given; returns (verdict,
        date_time) of its records, or (answer, None) when it did not end with a verdict."""
        if serial is not None:
            self.write('PROG:TEST:SER "%s"' % str(serial).replace('"', '""'))
        self.write("PROG:TEST:RUN")
        verdict, _, stamp = self.wait(timeout_ms).partition(",")
        return verdict, (stamp or None)

    def run_list(self, file=None, wait=True):
        """Plays the LIST page's run file (file number `file` chosen first)."""
        self.write("PROG:LIST:RUN" if file is None else "PROG:LIST:RUN %d" % file)
        return self.wait() if wait else None

    def download_list(self, file=None, wait=True):
        """Downloads the LIST page's file into the supply (set LIST:AREA first when it differs)."""
        self.write("PROG:LIST:DOWN" if file is None else "PROG:LIST:DOWN %d" % file)
        return self.wait() if wait else None

    def stop(self):
        """Stops whatever run the supply is busy with."""
        command = {"LIST": "PROG:LIST:STOP", "SWEEP": "PROG:SWE:STOP",
                   "TEST": "PROG:TEST:STOP"}.get(str(self.busy).strip())
        if command:
            self.write(command)

    def close(self):
        self.adapter.connection.close()
        self.adapter.manager.close()

    def errors(self):
        """Drains the program's error queue for this client: a list of (code, text)."""
        found = []
        while True:
            code, _, text = self.ask("SYST:ERR?").strip().partition(",")
            if int(code) == 0:
                return found
            found.append((int(code), text.strip('"')))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=5025, help="the program's TCP port")
    parser.add_argument("--steps", type=int, default=5, help="how many voltages to set")
    parser.add_argument("--volts-per-step", type=float, default=1.0,
                        help="step n sets n times this many volts")
    parser.add_argument("--pause", type=float, default=1.0, help="seconds to hold each voltage")
    args = parser.parse_args(argv)
    if args.pause < 0:
        parser.error("--pause must not be negative")

    supply = None
    try:
        supply = QS500Program(args.port)
        print("supply:", supply.id)
        print("program:", supply.program_id)
        errors = []
        for step in range(1, args.steps + 1):
            supply.voltage_setpoint = step * args.volts_per_step
            time.sleep(args.pause)
            print("set %.4f V  measured %.4f V %.4f A  polled %.4f V" % (
                supply.voltage_setpoint, supply.voltage, supply.current, supply.fetched_voltage))
            errors += supply.errors()
        supply.close()
    except (pyvisa.Error, OSError, ValueError, TypeError) as error:
        print("QS500 program on port %d: %s" % (args.port, error), file=sys.stderr)
        # A refused query gives no reply; the reason waits in the error queue.
        if supply is not None and isinstance(error, pyvisa.errors.VisaIOError):
            try:
                for code, text in supply.errors():
                    print("error %d: %s" % (code, text), file=sys.stderr)
            except pyvisa.Error:
                pass
        return 2
    for code, text in errors:
        print("error %d: %s" % (code, text), file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
