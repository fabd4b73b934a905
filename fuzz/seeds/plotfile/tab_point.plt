Voltage(X)	Voltage(Y)	Current(X)	Current(Y)	Power(X)	Power(Y)	DVM(X)	DVM(Y)
0	5.25	0	1.2	0	6.3	0	3.3
0.012	Null	0.012	Empty			0.012	1E-7
