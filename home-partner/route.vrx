route.vrx - which way mail for other nodes goes from Harbor.

Only lines that begin with "#" count.
  #ROUTE node via         mail for node is handed to the node via
  #ALIAS name node        a short name callers may type for a node
  #DEFAULT_ROUTE node     where mail goes when no route is known

#ROUTE Varx Varx
#ALIAS vx Varx
#DEFAULT_ROUTE Varx
