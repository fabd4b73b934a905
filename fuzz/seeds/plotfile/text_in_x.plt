V(X)	V(Y)
1	2
abc	3
